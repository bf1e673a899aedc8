// Page "Izpisi" of the main tab "Nastavitve": above, the texts printed with a calculation (a
// sketch of the printed page: company block, addressee, upper and lower note, each with its
// print switch) beside the reusable notes; below, the letters (" Dopisi "), the two areas
// divided by a movable splitter.
//
// The controls show the working header Izracun. The check boxes and the lists post the header
// as soon as their value changes; what is typed into a memo is posted when the header is next
// posted (the navigator's save, a box or a list, leaving the page, printing). The page reads
// the header again whenever it is shown, since a calculation loaded or a partner chosen
// elsewhere changes it.
#pragma once

#include "app/BasePage.h"
#include "ui/NavigatorWidget.h"
#include "records/ReportHeaderTexts.h"

#include <QGroupBox>
#include <QPointer>
#include <QPushButton>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace orv::store {
class DataSet;
class Value;
}  // namespace orv::store

namespace orv::grid {
class DataSetGridWidget;
}
namespace orv::records {
class PartnerTableModel;
}

namespace orv::app {

class LettersWidget;

class IzpisiPage final : public BasePage {
    Q_OBJECT
public:
    explicit IzpisiPage(AppContext& ctx, QWidget* parent = nullptr);
    ~IzpisiPage() override;

    void afterStart() override;

    // Handlers of the design.
    void companyBlockToggled();
    void CHPartnerClick();
    void ComboPartnerPropertiesEditValueChanged();
    void CHZgOpomClick();
    void CHSpOpomClick();
    void ComboZgOpomPropertiesEditValueChanged();
    void ComboSpOpomPropertiesEditValueChanged();
    void DBMemoPartnerPropertiesChange();
    void DBMemoZgOpomPropertiesChange();
    void DBMemoSpOpomPropertiesChange();
    void DSIzracunUpdateData(store::DataSet& header);
    void UpdateReportTextControls();
    void headerNavigatorClicked(ui::NavButton button);
    void BtIzpisiClick();

    // The controls show the header as stored (what was typed and not posted is dropped).
    void readHeader();
    // Reads the partners and the reusable notes into the lists again.
    void reloadLists();
    // Whether something typed waits for the next post of the header.
    bool hasPendingEdits() const { return marks_.partner || marks_.upperNote || marks_.lowerNote; }

    QGroupBox* textsFrame() const { return texts_; }
    QGroupBox* notesFrame() const { return notes_; }
    QGroupBox* lettersFrame() const { return letters_; }
    LettersWidget* lettersWidget() const;
    grid::DataSetGridWidget* notesGrid() const { return notesGrid_; }
    ui::NavigatorWidget* headerNavigator() const { return headerNav_; }
    QPushButton* btIzpisi() const { return btIzpisi_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The header's partner changed: the interest tabs' partner boxes show it again.
    void addresseeChosen();

private:
    using Changes = std::vector<std::pair<std::string, store::Value>>;
    // The partner of the list as header fields (its number and, when it exists, its name,
    // address, tax number and account); the tabs are marked changed.
    void addChosenPartner(Changes& changes);
    // Edits the header (created when the table is empty), sets the changes and what was typed,
    // and posts it; the controls then show the stored header. False when nothing was written.
    bool postHeader(const Changes& changes);
    store::DataSet* header() const;
    void fillNoteCombo(QComboBox* combo);
    static void showChoice(QComboBox* combo, std::int64_t id);
    static std::optional<std::int64_t> choice(const QComboBox* combo);
    void noteBoxClicked(QCheckBox* box, QComboBox* combo, const char* printField, const char* textField, bool& mark);
    void noteChosen(QComboBox* combo, const char* idField, const char* textField, bool& mark);
    void updateNavigator();
    QWidget* buildTexts(QWidget* parent);

    QPointer<QGroupBox> texts_;
    QPointer<QGroupBox> notes_;
    QPointer<QGroupBox> letters_;
    QCheckBox *chFirma_, *chPartner_, *chZgOpom_, *chSpOpom_;
    QPlainTextEdit *memoFirma_, *memoPartner_, *memoZgOpom_, *memoSpOpom_, *sample_;
    QComboBox *comboPartner_, *comboZgOpom_, *comboSpOpom_;
    records::PartnerTableModel* partnerList_;
    ui::NavigatorWidget* headerNav_;
    QPushButton* btIzpisi_;
    grid::DataSetGridWidget* notesGrid_ = nullptr;
    records::HandEdits marks_;
    bool started_ = false;
};

}  // namespace orv::app
