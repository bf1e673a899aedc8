// Main tab "Shranjeno": the saved calculations (filled by the saved-calculations part) and,
// at the bottom, the backup and restore buttons.
#pragma once

#include "app/BasePage.h"

class QGroupBox;
class QPushButton;
class QTabWidget;

namespace orv::app {

class ShranjenoPage final : public BasePage {
    Q_OBJECT
public:
    explicit ShranjenoPage(AppContext& ctx, QWidget* parent = nullptr);
    QGroupBox* savedFrame() const { return saved_; }
    QPushButton* backupButton() const { return backup_; }
    QPushButton* restoreButton() const { return restore_; }

private:
    QGroupBox* saved_;
    QPushButton* backup_;
    QPushButton* restore_;
};

}  // namespace orv::app
