#pragma once
// A colour as red, green and blue, each meant to lie between 0 and 1; the kernel-side attribute
// code clamps the components when it stores them. A plain value.
class rgb_color {
public:
  rgb_color() = default;
  rgb_color(double red, double green, double blue) : red_(red), green_(green), blue_(blue) {}

  double red() const { return red_; }
  double green() const { return green_; }
  double blue() const { return blue_; }

private:
  double red_ = 0.0;
  double green_ = 0.0;
  double blue_ = 0.0;
};
