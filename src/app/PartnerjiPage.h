// Page "Partnerji" of the main tab "Nastavitve": the partner register. On the right a read-only
// grid of all partners, on the left the group " Poslovni partnerji " with one edit per field of
// the current partner, the export and import buttons and the partner navigator below.
//
// The page works on the shell's data set TPartner: an edit starts (and locks the record) with
// the first change typed, and is posted with the navigator or when another partner is chosen.
#pragma once

#include "app/BasePage.h"
#include "ui/NavigatorWidget.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace orv::store {
class DataSet;
}
namespace orv::records {
class PartnerTableModel;
}

namespace orv::app {


// What a file dialog is asked for; chooseFile returns the chosen path, empty on Cancel.
struct FileDialogRequest {
    bool save = false;
    QString title;
    QString filter;
    QString defaultSuffix;
};

class PartnerjiPage final : public BasePage {
    Q_OBJECT
public:
    explicit PartnerjiPage(AppContext& ctx, QWidget* parent = nullptr);
    ~PartnerjiPage() override;

    void afterStart() override;

    // Handlers of the design.
    void PartnerNavigatorButtonsButtonClick(ui::NavButton button);
    void BtIzvozClick();
    void BtUvozClick();

    // The save and open dialogs; tests put their own answer here.
    std::function<QString(const FileDialogRequest&)> chooseFile;

    QGroupBox* partnersGroup() const { return group_; }
    QTableView* view() const { return view_; }
    records::PartnerTableModel* model() const { return model_; }
    ui::NavigatorWidget* navigator() const { return nav_; }
    QPushButton* btIzvoz() const { return btIzvoz_; }
    QPushButton* btUvoz() const { return btUvoz_; }
    QWidget* editor(const std::string& field) const;  // the edit of a field of Partnerji

signals:
    // The register changed (a partner saved, deleted, or the file imported).
    void partnersChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bind();
    void showCurrent();                    // the edits and the grid follow the current record
    void fieldEdited(const std::string& field, const QString& text);
    bool leaveRecord();                    // posts a pending edit; false when it stays pending
    void reloadGrid();
    // The columns shared out by what they hold, again when the grid's size changes.
    void fitColumns();
    void onGridRowChanged(int row);
    void deletePartner();
    void importFile(const QString& file);

    store::DataSet* ds_ = nullptr;
    QGroupBox* group_;
    QTableView* view_;
    records::PartnerTableModel* model_;
    ui::NavigatorWidget* nav_;
    QPushButton* btIzvoz_;
    QPushButton* btUvoz_;
    std::map<std::string, QLineEdit*> lines_;
    std::map<std::string, QPlainTextEdit*> texts_;
    bool showing_ = false;
};

}  // namespace orv::app
