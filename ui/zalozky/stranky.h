#pragma once
// What the service notebook's page files share: texts of values and the limits of
// a card or group address. Only for the files of this room.
#include <QString>
#include <cstdint>
#include <string>

namespace stanice {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline QString Q(const char* s) { return QString::fromUtf8(s); }

inline std::string cele(int32_t v) { return std::to_string(v); }

// A group's address (EUROMAP) and a measuring module's (KARTY).
inline constexpr double ADRESA_MIN = 0;
inline constexpr double ADRESA_MAX = 31;

}  // namespace stanice
