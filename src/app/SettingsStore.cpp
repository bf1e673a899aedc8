#include "app/SettingsStore.h"

namespace orv::app {

QSettingsStore::QSettingsStore(std::unique_ptr<QSettings> user, std::unique_ptr<QSettings> machine)
    : user_(std::move(user)), machine_(std::move(machine)) {
    // Each scope is asked on its own; QSettings would otherwise fall back from user to machine per value.
    for (QSettings* s : {user_.get(), machine_.get()})
        if (s) s->setFallbacksEnabled(false);
}

std::unique_ptr<QSettingsStore> QSettingsStore::platform() {
    return std::make_unique<QSettingsStore>(
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, SettingsOrganisation, SettingsApplication),
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::SystemScope, SettingsOrganisation, SettingsApplication));
}

std::unique_ptr<QSettingsStore> QSettingsStore::iniFiles(const QString& userFile, const QString& machineFile) {
    return std::make_unique<QSettingsStore>(std::make_unique<QSettings>(userFile, QSettings::IniFormat),
                                            std::make_unique<QSettings>(machineFile, QSettings::IniFormat));
}

std::optional<QString> QSettingsStore::read(const QString& name) const {
    for (QSettings* s : {user_.get(), machine_.get()}) {
        if (!s) continue;
        QString group;
        for (const QString& g : s->childGroups())
            if (g.compare(QLatin1String(SettingsGroup), Qt::CaseInsensitive) == 0) group = g;
        if (group.isEmpty()) continue;
        s->beginGroup(group);
        const QString value = s->value(name).toString();
        s->endGroup();
        return value;
    }
    return std::nullopt;
}

}  // namespace orv::app
