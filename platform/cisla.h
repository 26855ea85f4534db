#pragma once
// The one number formatter of the station, and the rounding the operator sees.
#include <string>

namespace stanice {

// Decimal separator of the system locale (LC_NUMERIC), as the settings files and
// the screen use it.
char desetinny_oddelovac();

// General form: the shortest text with up to 15 significant digits, no trailing
// zeros, integral values without a fractional part ("20"), the given separator.
std::string obecny_tvar(double x, char oddelovac);
inline std::string obecny_tvar(double x) { return obecny_tvar(x, desetinny_oddelovac()); }

// Whole number, halves to even (the banker's rounding the operator panel always used).
double zaokrouhli_sude(double x);

}  // namespace stanice

namespace stanice {

// Integer part of x, truncated toward zero, as a whole number ("249" for 249.9,
// "0" for -0.5). Values beyond the 64-bit range are written in the general form.
std::string cela_cast(double x);

// Fixed number of decimals ("12,50" for 12.5 with two), the nearest to the value; a
// value that rounds to zero has no sign. NaN and infinities as in the general form.
std::string pevny_tvar(double x, int desetin, char oddelovac);

}  // namespace stanice
