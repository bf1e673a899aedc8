// Texts the engines write into result rows and messages (UTF-8).
#pragma once

namespace orv::engines::text {

inline constexpr const char* NoZomData = "Za podano časovno obdobje ni podatkov za ZOM!";
inline constexpr const char* NoTomData = "Za podano časovno obdobje ni podatkov za TOM!";
// euroRow in Timeline.cpp copies this text into the Opomba of the "EUR" row, which starts and ends
// on EuroChangeoverDay and brings no rate.
inline constexpr const char* EuroChangeover = "Preračun iz SIT v EUR";
inline constexpr const char* DebtDecrease = "Zmanjšanje dolga";
inline constexpr const char* DebtIncrease = "Povečanje dolga";
inline constexpr const char* StopNote = "Prenehaj ko so obresti = glavnica (1.1.2002 - 22.5.2007)";
inline constexpr const char* LinearSwitch = "28.06.2003 - Prehod na linearni izračun";
inline constexpr const char* RevaluationStart = "28.03.1992 - Začetek revalorizacije";
inline constexpr const char* RevaluationEnd = "04.08.1995 - Prenehanje revalorizacije";
// This text and the next differ only in the end of the reduction, 27.6.2003 or open, as
// ZOM_TOM_Cb1 decides in BuildDefaultRevaluedTimeline.
inline constexpr const char* ZomTomUntil2003 = "od 01.01.2002 do 27.6.2003 Zamudna obrestna mera, zmanjšana za TOM";
inline constexpr const char* ZomTomOpen = "od 01.01.2002 Zamudna obrestna mera, zmanjšana za TOM";
inline constexpr const char* RevalKind0 = "R prejšnjega meseca (do 28.02.2001)";
inline constexpr const char* RevalKind1 = "R tekočega meseca (do 28.02.2001)";
// For RevalKind 2 the timeline gets TOM rows only when the request ends on or after RevaluationTo.
inline constexpr const char* RevalKind2 = "R prejšnjega meseca do 4.8.1995, nato TOM";

}  // namespace orv::engines::text
