#include "shell/settingsstore.h"

#include <QSettings>

pigmora::SettingLookup settingLookup(const QSettings &settings, bool listsAsText)
{
    return [&settings, listsAsText](const std::string &name) -> std::optional<std::string> {
        const QVariant value = settings.value(QString::fromStdString(name));
        if (value.typeId() == QMetaType::QString)
            return value.toString().toStdString();
        if (listsAsText && value.typeId() == QMetaType::QStringList)
            return value.toStringList().join(QLatin1Char(',')).toStdString();
        return std::nullopt;
    };
}
