#pragma once
// Kernel options by name: typed values with a push/pop stack per option.
#include <string>
#include <vector>

#include "veltorv/veltorv_export.h"

// Value kinds as the kernel numbers them.
enum option_type { logical_option = 0, int_option = 1, double_option = 2, string_option = 3 };

// A kernel option. Options are process wide and live as long as the process; access is thread
// safe, but a push and its pop belong together on one thread. The kind is fixed by the option:
// set and push convert the value to it (a logical becomes 1 for any non-zero number; a number
// given to a string option, or a text given to a numeric one, raises
// KernelError::BadOptionValue, as does a non-finite real).
class VELTORV_EXPORT option_header {
public:
  const char* name() const { return name_; }
  option_type type() const { return type_; }

  // True for a logical or integer option whose value is not 0.
  bool on() const;
  // The integer value of a logical or integer option; the real value truncated for a real
  // option; 0 for a string option.
  int count() const;
  double value() const;
  // The text of a string option, "" for the others.
  std::string string() const;

  void set(int value);
  void set(double value);
  void set(const char* value);
  // Saves the current value, then sets the new one; pop restores the saved value (nothing when
  // no value was pushed).
  void push(int value);
  void push(double value);
  void push(const char* value);
  void pop();
  int push_depth() const;
  // Back to the default value with an empty stack.
  void reset();

  option_header(const char* name, option_type type, double defaultNumber, const char* defaultText);

private:
  struct Value {
    double number = 0;
    std::string text;
  };
  Value convert(double number) const;
  Value convert(const char* text) const;
  void assign(const Value& v);
  void pushValue(const Value& v);
  const char* name_;
  option_type type_;
  Value default_;
  Value current_;
  std::vector<Value> stack_;
};

// The option of that name, or null when the kernel does not know it.
VELTORV_EXPORT option_header* find_option(const char* name);
// The known option names, in a fixed order.
VELTORV_EXPORT int option_count();
VELTORV_EXPORT const char* option_name(int index);
// Every option back to its default (tests call this in set-up).
VELTORV_EXPORT void reset_all_options();
