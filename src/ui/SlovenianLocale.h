// Slovenian formatting whatever the machine's locale: dates dd.MM.yyyy, amounts 1.234,56.
#pragma once

#include "core/Date.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace orv::ui {

QLocale slovenianLocale();
// Makes the Slovenian locale the default of every widget and QLocale() of the process.
void applySlovenianLocale();

inline constexpr const char* DateDisplayFormat = "dd.MM.yyyy";

QDate toQDate(Date d);
Date fromQDate(const QDate& d);
// Date and time in the regional form, "16.12.2025 14:05:09".
QString formatDateTime(const DateTime& t);

}  // namespace orv::ui
