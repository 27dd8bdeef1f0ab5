#pragma once
// Tv_FuncName: the decorated names of kernel functions that the library looks up by name.
#include "xtorv2k/xtorv2k_export.h"

class XTORV2K_EXPORT Tv_FuncName {
public:
  Tv_FuncName& operator=(const Tv_FuncName&) { return *this; }

  // The kernel's entity check in its 32-bit decorated form.
  static const char* getapi_entity_check2() {
    return "?api_check_entity2@@YA?AVoutcome@@PBVENTITY@@AAPAVinsanity_list@@@Z";
  }
};
