#pragma once
// Thermocouple voltage to temperature. Pure: no state, no shared data.
namespace stanice {

inline constexpr double TERMOCLANEK_CHYBA = -100.0;
// Upper bound of the polynomial method, microvolts (2^17 - 1), excluded.
inline constexpr double TERMOCLANEK_MEZ_POLYNOMU = 131071.0;

// °C of the hot end above the cold junction for `hodnota` microvolts of a type
// E, J, K, N or T thermocouple. `linearizovat` selects the NIST ITS-90 inverse
// polynomial of the range starting at 0 °C (type N has none and is always linear);
// otherwise a fixed sensitivity is used. An unknown type letter (lower case
// included) and a polynomial input at or above the bound give TERMOCLANEK_CHYBA.
// Inputs outside the standard's range are evaluated as they are, not clamped.
double prepocet_termoclanku(char typ, bool linearizovat, double hodnota);

}  // namespace stanice
