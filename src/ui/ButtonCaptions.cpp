#include "ui/ButtonCaptions.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <cstring>

namespace orv::ui {

QString ButtonCaptionTranslator::translate(const char* context, const char* sourceText, const char*, int) const {
    if (!context || !sourceText) return {};
    if (std::strcmp(context, "QPlatformTheme") != 0 && std::strcmp(context, "QGnomeTheme") != 0) return {};
    struct Caption {
        const char* source;
        const char* slovenian;
    };
    static const Caption captions[] = {
        {"OK", "V redu"},     {"&OK", "V redu"},       {"&Yes", "&Da"},          {"&No", "&Ne"},           {"Cancel", "Prekliči"},
        {"&Cancel", "Prekliči"}, {"Abort", "Prekini"}, {"Retry", "Ponovi"},      {"Ignore", "Preskoči"},   {"Close", "Zapri"},
        {"&Close", "Zapri"},  {"Save", "Shrani"},      {"&Save", "Shrani"},      {"Open", "Odpri"},        {"Yes to &All", "Da za &vse"},
        {"N&o to All", "N&e za vse"}, {"Help", "Pomoč"}, {"Apply", "Uporabi"},   {"Reset", "Ponastavi"},   {"Discard", "Zavrzi"},
    };
    for (const auto& c : captions)
        if (std::strcmp(sourceText, c.source) == 0) return QString::fromUtf8(c.slovenian);
    return {};
}

void InstallMessageBoxHook() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<ButtonCaptionTranslator*>(QString(), Qt::FindDirectChildrenOnly)) return;
    // Qt's own Slovenian catalogue first (file dialogs, their columns, the overwrite question);
    // the captions above are installed after it, so they are asked first.
    auto* qt = new QTranslator(app);
    if (qt->load(QStringLiteral("qt_sl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) QCoreApplication::installTranslator(qt);
    else delete qt;
    QCoreApplication::installTranslator(new ButtonCaptionTranslator(app));
}

}  // namespace orv::ui
