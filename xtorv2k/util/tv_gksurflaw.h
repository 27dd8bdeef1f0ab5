#pragma once
// Tv_GkSurfaceLaw: a framework surface presented to the kernel as a law of two parameters, (u, v)
// -> the point S(u, v), so that kernel work that takes laws (law-evaluated spline surfaces) can run
// on a surface that lives only on the framework side. Its derivatives are laws of the same class
// that give the partial derivatives; a law and every law derived from it share one cache of the
// last evaluation, so a point and its derivatives at one (u, v) cost one framework evaluation.
// Laws sharing a cache are evaluated on one thread at a time (evaluation writes the cache).
#include "qirobase/QIROHandle.h"
#include "qirobase/QIROPoint2D.h"
#include "qirobase/QIROReferenceCount.h"
#include "qirogeometry/Gk_Flat3.h"
#include "qirogeometry/Gk_Surface3Handle.h"
#include "veltorv/law.h"
#include "xtorv2k/xtorv2k_export.h"

class XTORV2K_EXPORT Tv_GkSurfaceLaw : public unary_data_law {
public:
  // The last evaluation: its parameters and the point with its partial derivatives, element
  // (i, j) the i-th in u and the j-th in v.
  class XTORV2K_EXPORT CacheData : public QIROReferenceCount {
  public:
    CacheData() = default;
    CacheData(const CacheData& other);
    ~CacheData() override;

    QIROPoint2D point;
    Gk_Flat3 flat{2};
  };

  class XTORV2K_EXPORT CacheDataHandle : public QIROHandle<CacheData> {
  public:
    explicit CacheDataHandle(CacheData* data = nullptr) : QIROHandle<CacheData>(data) {}
  };

  // The surface's point: orders 0 and 0 over a cache of its own.
  explicit Tv_GkSurfaceLaw(Gk_Surface3Handle surface);
  // A law sharing this one's cache and surface (a fresh use count).
  Tv_GkSurfaceLaw(const Tv_GkSurfaceLaw& other);
  Tv_GkSurfaceLaw& operator=(const Tv_GkSurfaceLaw& other);

  // The class's law type number, handed out by the kernel on first use.
  static int id();
  int type() const override { return id(); }
  bool isa(int t) const override { return t == id() || unary_data_law::isa(t); }
  const char* class_name() const override { return "torv_gk_surface_law"; }
  int take_dim() const override { return 2; }
  int return_dim() const override { return 3; }
  int date() const override { return 501; }

  int dimension() const override { return 3; }
  // A law of two parameters has no value at one parameter: false.
  bool evaluate(double t, double* out) const override;
  bool linear() const override { return false; }
  bool constant() const override { return false; }
  // out[0 .. 2] := the partial derivative of this law's orders at (in[0], in[1]).
  void evaluate(const double* in, double* out) const override;

  int uOrder() const { return uOrder_; }
  int vOrder() const { return vOrder_; }
  // The kernel's way of making a law from law data is not offered: null.
  law* make_one(law_data* data) const;

protected:
  Tv_GkSurfaceLaw(Gk_Surface3Handle surface, CacheDataHandle cache, const int& uOrder,
                  const int& vOrder);
  ~Tv_GkSurfaceLaw() override;

  // By u (0) or v (1): a new law sharing the cache and surface, one order higher there; null for
  // any other which.
  law* deriv(int which) const override;
  // Whether the cache holds an evaluation at p that this law's orders can be read from.
  bool validateCache(const QIROPoint2D& p) const;

private:
  CacheDataHandle cache_;
  Gk_Surface3Handle surface_;
  int uOrder_ = 0;
  int vOrder_ = 0;
  mutable bool cacheInUse_ = false;
};
