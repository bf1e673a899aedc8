// Fixed values of the tolar-to-euro changeover; never read from data or settings.
#pragma once

#include "core/Date.h"

namespace orv {

inline const Date LastSitDay = Date::fromSerial(13513);         // 31.12.2006
inline const Date EuroChangeoverDay = Date::fromSerial(13514);  // 1.1.2007
inline constexpr double SitPerEuro = 239.64;

inline constexpr const char* AppName = "Orvena-Rudivud";
inline constexpr const char* AppVersion = "4.7.1";

}  // namespace orv
