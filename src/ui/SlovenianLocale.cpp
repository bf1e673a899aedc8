#include "ui/SlovenianLocale.h"

namespace orv::ui {

QLocale slovenianLocale() { return QLocale(QLocale::Slovenian, QLocale::Slovenia); }

void applySlovenianLocale() { QLocale::setDefault(slovenianLocale()); }

QDate toQDate(Date d) { return QDate(d.year(), d.month(), d.day()); }

Date fromQDate(const QDate& d) { return Date::fromYmd(d.year(), d.month(), d.day()); }

QString formatDateTime(const DateTime& t) { return QString::fromStdString(t.toString()); }

}  // namespace orv::ui
