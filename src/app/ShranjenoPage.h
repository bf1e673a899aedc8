// Main tab "Shranjeno": the saved calculations (filled by the saved-calculations part) and,
// at the bottom, the backup and restore buttons.
#pragma once

#include "app/BasePage.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>


namespace orv::app {

class ShranjenoPage final : public BasePage {
    Q_OBJECT
public:
    explicit ShranjenoPage(AppContext& ctx, QWidget* parent = nullptr);
    QGroupBox* savedFrame() const { return saved_; }
    QPushButton* backupButton() const { return backup_; }
    QPushButton* restoreButton() const { return restore_; }

private:
    // Gone once the content of the page is put in.
    QPointer<QGroupBox> saved_;
    QPointer<QPushButton> backup_;
    QPointer<QPushButton> restore_;
};

}  // namespace orv::app
