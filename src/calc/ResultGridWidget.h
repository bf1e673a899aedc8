// The result grid of an interest tab: the levels "Izračun obresti" (the rows of OBRACUN with
// their footer and navigator), "Spremembe dolga" (shown while the tab's box is ticked) and
// "     Graf   " (the charts' place).
#pragma once

#include "calc/CalcFront.h"
#include "ui/GridFooterWidget.h"
#include "ui/NavigatorWidget.h"
#include "calc/ObracunModel.h"

#include <QFont>
#include <QTimer>
#include <QWidget>

#include <vector>

class QLabel;
class QTabWidget;
class QTableView;

namespace orv::calc {

class DebtChangesWidget;

class ResultGridWidget final : public QWidget {
    Q_OBJECT
public:
    // prefix "Zam" or "Pog"; gridName "ZamudneGrid" or "PogodbeneGrid".
    ResultGridWidget(const QString& prefix, const QString& gridName, ObracunModel* model, DebtChangesWidget* debtChanges,
                     CalcResults& results, QWidget* parent = nullptr);

    QTabWidget* levels() const { return levels_; }
    QTableView* view() const { return view_; }
    ObracunModel* model() const { return model_; }
    ui::GridFooterWidget* footer() const { return footer_; }
    // What is owed on the end date, under the footer.
    QLabel* owedLine() const { return owed_; }
    // Above it, in red, what the rate tables left uncovered; hidden for a complete result.
    QLabel* incompleteLine() const { return incomplete_; }
    ui::NavigatorWidget* navigator() const { return navigator_; }
    QWidget* resultLevel() const { return resultLevel_; }
    QWidget* debtChangesLevel() const;
    QWidget* chartLevel() const { return chartLevel_; }

    void showResultLevel();
    // The level "Spremembe dolga" is shown exactly while the box is ticked.
    void setDebtChangesLevelVisible(bool visible, bool activate);
    bool debtChangesLevelVisible() const;

    // The footers and the owed line from the summary texts and the rows (the days footer also
    // into GlobStDni).
    void updateFooters();

    // The note hint of a row: the row it belongs to (-1 none) and its timer.
    int hintRow() const { return hintRow_; }
    QString hintText() const { return hintText_; }
    QTimer* hintTimer() { return &hintTimer_; }
    void setHintPause(int ms) { hintTimer_.setInterval(ms); }
    // The mouse at a position of the view's viewport (what a mouse move over it does).
    void mouseAt(const QPoint& viewportPos);

    // Room beside the text of a cell: the view's margins and a little air.

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColumns();
    // The widest text of each column of the rows shown (once per result).
    void measureContent();
    // What a column needs in a font: its widest text, a whole date or 999.999.999,99 at least,
    // its caption and its footer.
    int columnNeed(int column, const QFont& font) const;
    // What the column's footer text needs (0 without one).
    int footerNeed(int column, const QFont& font) const;
    // The width each column needs in a font, footers included; returns their sum.
    int needsFor(const QFont& font, std::vector<int>& need) const;
    // Column widths from what they need, the spare width shared out in proportion.
    void fitColumns();
    void hideHint();

    ObracunModel* model_;
    CalcResults& results_;
    QTabWidget* levels_;
    QWidget* resultLevel_;
    QWidget* chartLevel_;
    DebtChangesWidget* debtChanges_;
    QTableView* view_;
    ui::GridFooterWidget* footer_;
    QLabel* owed_;
    QLabel* incomplete_;
    ui::NavigatorWidget* navigator_;
    QTimer hintTimer_;
    std::vector<QString> contentText_;
    QFont baseFont_;
    int hintRow_ = -1;
    QString hintText_;
};

}  // namespace orv::calc
