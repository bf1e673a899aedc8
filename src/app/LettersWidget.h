// The group " Dopisi " of the page "Izpisi": the letter of each report name in a rich-text
// editor (Editor) with its toolbar (font, size, bold, italic, underline, the three alignments,
// bullets), the navigator cxDBNavigator8 over the letters, "Natisni", and import and export of
// a letter as an RTF file. A letter is stored as the bytes of an RTF file; an imported file is
// stored byte for byte. Edits are kept when the navigator saves them or another letter is
// chosen (by the navigator or by a calculation), dropped by the navigator's cancel.
#pragma once

// Qt first: moc reads these headers and stumbles over <compare> seen before any Qt header.
#include <QGroupBox>
#include <QStringList>

#include "app/AppContext.h"
#include "ui/NavigatorWidget.h"

#include <functional>
#include <string>

class QComboBox;
class QSpinBox;
class QTextEdit;
class QToolButton;
class QPushButton;
class QTextCharFormat;

namespace orv::store {
class DataSet;
}

namespace orv::app {

class LettersWidget final : public QGroupBox {
    Q_OBJECT
public:
    LettersWidget(AppContext& ctx, QWidget* parent = nullptr);
    ~LettersWidget() override;

    // The letters' data set is open: the current letter is shown and followed from now on.
    void attach(store::DataSet& letters);

    // TDopisiAfterScroll: the caption and the editor show the current letter.
    void TDopisiAfterScroll();
    void EditorPropertiesSelectionChange();
    void FontNamePropertiesChange();
    void FontSizePropertiesChange();
    void navigatorClicked(ui::NavButton button);
    void BtUvoziDopisClick();
    void BtIzvoziDopisClick();
    // Stores what the editor shows into the current letter; false when nothing was stored.
    bool saveLetter();
    bool modified() const;

    // The file dialogs; tests answer them. Empty: cancelled.
    std::function<QString(const QString& title)> chooseImportFile;
    std::function<QString(const QString& proposed)> chooseExportFile;

    QTextEdit* editor() const { return editor_; }
    QComboBox* fontName() const { return fontName_; }
    QSpinBox* fontSize() const { return fontSize_; }
    QToolButton* button(const char* name) const;
    ui::NavigatorWidget* navigator() const { return nav_; }
    QPushButton* printButton() const { return print_; }
    // The fonts used last, the latest first (at most three).
    const QStringList& recentFonts() const { return recent_; }

private:
    // CurrentTextAttributes: the selection's characters, or the whole letter when nothing is selected.
    void applyToCurrentText(const QTextCharFormat& format);
    void loadCurrent();
    void fillFontList(const QString& shown);
    std::string currentName() const;

    AppContext& ctx_;
    store::DataSet* letters_ = nullptr;
    QTextEdit* editor_;
    QComboBox* fontName_;
    QSpinBox* fontSize_;
    ui::NavigatorWidget* nav_;
    QPushButton* print_;
    QStringList recent_;
    std::string shownName_;  // the letter the editor holds
    bool updating_ = false;  // the font boxes follow the selection: their changes do nothing
};

}  // namespace orv::app
