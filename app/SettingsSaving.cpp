#include "app/SettingsSaving.h"

#include "app/Form1.h"
#include "platform/PlatformError.h"

bool saveSettingsOrReport(Form1& form)
{
    QString reason;
    try {
        form.EditFile();
        return true;
    } catch (const PlatformError& e) {
        reason = e.description();
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
    }
    form.msgBox(joinLines({QStringLiteral("The settings could not be saved."), reason}));
    return false;
}
