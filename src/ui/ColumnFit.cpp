#include "ui/ColumnFit.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <vector>

namespace orv::ui {

void fitColumnsToContent(QTableView* view, const std::set<int>& fixed) {
    QHeaderView* header = view->horizontalHeader();
    const int columns = view->model() ? view->model()->columnCount() : 0;
    int avail = view->viewport()->width();
    std::vector<int> want(static_cast<size_t>(columns), 0), least(static_cast<size_t>(columns), 0);
    int total = 0;
    std::vector<int> kept(static_cast<size_t>(columns), 0);
    for (int c = 0; c < columns; ++c) kept[static_cast<size_t>(c)] = header->sectionSize(c);
    // the widths the texts and captions ask for, measured by the view itself
    header->resizeSections(QHeaderView::ResizeToContents);
    for (int c = 0; c < columns; ++c) {
        if (header->isSectionHidden(c)) continue;
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        if (fixed.count(c)) {
            header->resizeSection(c, kept[static_cast<size_t>(c)]);
            avail -= kept[static_cast<size_t>(c)];
            continue;
        }
        least[static_cast<size_t>(c)] = std::min(header->sectionSizeHint(c), header->sectionSize(c));
        want[static_cast<size_t>(c)] = std::max(least[static_cast<size_t>(c)], header->sectionSize(c));
        total += want[static_cast<size_t>(c)];
    }
    if (total <= 0 || avail <= 0) return;
    // the room beyond the captions, shared by what each column wants beyond its caption
    int leastTotal = 0;
    for (int w : least) leastTotal += w;
    const double spare = std::max(0, avail - leastTotal);
    const double wantBeyond = std::max(1, total - leastTotal);
    int given = 0, last = -1;
    for (int c = 0; c < columns; ++c) {
        const auto i = static_cast<size_t>(c);
        if (header->isSectionHidden(c) || fixed.count(c)) continue;
        int w;
        if (total <= avail) w = want[i] + static_cast<int>((avail - total) * static_cast<double>(want[i]) / total);
        else w = least[i] + static_cast<int>(spare * (want[i] - least[i]) / wantBeyond);
        header->resizeSection(c, w);
        given += w;
        last = c;
    }
    // what rounding left goes to the last column, so the columns fill the view exactly
    if (last >= 0 && given < avail) header->resizeSection(last, header->sectionSize(last) + avail - given);
}

}  // namespace orv::ui
