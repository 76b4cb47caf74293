/*
 * A resizable window for viewing one day. It holds a combo box of days, a timeline, a notice line,
 * a totals table and a table of the day's rows, stacked in one vertical layout. Data comes from
 * view_, built over the agent. showPicture pushes view_'s current picture into the picker, the
 * timeline and the two GridTableModels. Showing the window starts a one-second timer whose refresh
 * redraws only when view_.refresh() reports true; hiding stops it. render follows the model's
 * visibility and bring-to-front counter, and a close request becomes onClose.
 */
#include "ui/widgets/YourDayWindow.h"

#include "ui/widgets/Look.h"

#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QVBoxLayout>

namespace orvex::ui::widgets {
namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 560;
// The live timer's interval while the window is shown, in milliseconds.
constexpr int kLiveMs = 1000;

const QString kDarkPicker =
    QStringLiteral("QComboBox { background: rgb(29,29,29); color: white; border: 1px solid rgb(120,120,120); "
                   "padding: 2px 8px; }"
                   "QComboBox QAbstractItemView { background: rgb(29,29,29); color: white; "
                   "selection-background-color: rgb(60,60,60); }");
const QString kDarkTable = QStringLiteral(
    "QTableView { background: rgb(29,29,29); color: white; gridline-color: rgb(60,60,60); border: none; }"
    "QHeaderView::section { background: rgb(45,45,45); color: white; border: none; padding: 2px 4px; }");

// Read-only tables that select whole rows, with 20-pixel rows and no row numbers. The last column
// stretches until setColumnWidths says otherwise.
QTableView* makeTable(QWidget* parent, QAbstractItemModel* model) {
    auto* table = new QTableView(parent);
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setFont(windowFont(12));
    table->setStyleSheet(kDarkTable);
    return table;
}

// Widths of the columns that hold short texts; the widest text (the title, the program) takes the rest.
void setColumnWidths(QTableView& table, std::initializer_list<std::pair<int, int>> widths, int stretched) {
    QHeaderView& header = *table.horizontalHeader();
    // Last-section stretch is turned off first so the chosen column, not the last one, takes the
    // spare width. The listed columns stay resizable by the user.
    header.setStretchLastSection(false);
    for (const auto& [column, width] : widths) {
        header.setSectionResizeMode(column, QHeaderView::Interactive);
        header.resizeSection(column, width);
    }
    header.setSectionResizeMode(stretched, QHeaderView::Stretch);
}

// Each program's name in the totals carries a square of its bars' colour.
class ProgramSwatches final : public QIdentityProxyModel {
public:
    ProgramSwatches(QObject* parent, int programColumn)
        : QIdentityProxyModel(parent), column_(programColumn) {}
    QVariant data(const QModelIndex& index, int role) const override {
        // Skips the last row, which showPicture fills with the total when there are totals, so the
        // total gets no swatch. With 3 rows, rows 0 and 1 get a square and row 2 does not.
        if (role == Qt::DecorationRole && index.column() == column_ && index.row() + 1 < rowCount())
            return programColour(QIdentityProxyModel::data(index, Qt::DisplayRole).toString());
        return QIdentityProxyModel::data(index, role);
    }

private:
    int column_;
};

QString dayText(std::int64_t dayStart) {
    // Seconds are divided into whole days after 1970-01-01 and shown in the locale's short date
    // format; for example, 86400 × 19000 seconds gives the day 19000 days after that start.
    return QLocale().toString(QDate(1970, 1, 1).addDays(dayStart / 86400), QLocale::ShortFormat);
}

} // namespace

YourDayWindow::YourDayWindow(app::Agent& agent)
    : dayPicker(new QComboBox(this)), timeline(new DayTimeline(this)), notice(new QLabel(this)),
      totals(nullptr), rows(nullptr), view_(agent), totalsModel_(new GridTableModel(this)),
      rowsModel_(new GridTableModel(this)) {
    setWindowFlags(Qt::Window);
    resize(kWidth, kHeight);
    setMinimumSize(560, 420);
    setBackground(*this, kDayBackground);
    setTextColor(*this, Qt::white);
    setFont(windowFont(13));
    // The totals table reads through the swatch proxy over totalsModel_, where column 0 is the
    // program; the rows table reads its model directly.
    auto* swatches = new ProgramSwatches(this, 0);
    swatches->setSourceModel(totalsModel_);
    totals = makeTable(this, swatches);
    rows = makeTable(this, rowsModel_);
    dayPicker->setStyleSheet(kDarkPicker);
    dayPicker->setMinimumWidth(200);
    timeline->setFixedHeight(64);
    totals->setFixedHeight(150);
    notice->setFont(windowFont(12));
    notice->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->addWidget(dayPicker);
    top->addStretch(1);
    layout->addLayout(top);
    layout->addWidget(timeline);
    layout->addWidget(notice);
    layout->addWidget(totals);
    layout->addWidget(rows, 1);
    live.setInterval(kLiveMs);
    QObject::connect(&live, &QTimer::timeout, [this] { refresh(); });
    // activated fires only on a user's choice, not on setCurrentIndex, so refilling the picker
    // never loops back into showDay. The index is checked against pickerDays_, which fillDayPicker
    // keeps in the combo's order.
    QObject::connect(dayPicker, &QComboBox::activated, [this](int index) {
        if (index >= 0 && std::size_t(index) < pickerDays_.size()) {
            view_.showDay(pickerDays_[std::size_t(index)]);
            showPicture();
        }
    });
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        move(primary->availableGeometry().center() - rect().center());
}

void YourDayWindow::render(const app::ScreenModel& screen, const YourDayTexts& texts) {
    // The texts are copied and the title set only when they change; the tables are rebuilt with
    // the new texts at once only while the window is visible.
    if (texts_ != texts) {
        texts_ = texts;
        setWindowTitle(texts.window);
        if (isVisible())
            showPicture();
    }
    showOrPutAway(screen.YourDayVisible);
    // A counter is compared here, not a flag: each increase raises and activates the window once.
    // The stored value follows the model even while the window is hidden, so an increase made
    // while hidden never raises it later.
    if (screen.YourDayVisible && renderedBringToFront_ != screen.YourDayBringToFrontCount) {
        raise();
        activateWindow();
    }
    renderedBringToFront_ = screen.YourDayBringToFrontCount;
}

void YourDayWindow::refresh() {
    if (view_.refresh())
        showPicture();
}

void YourDayWindow::showEvent(QShowEvent* event) {
    ToplevelWindow::showEvent(event);
    // Each opening starts on today; a window restored from the task bar goes on with the day it showed.
    if (event->spontaneous())
        refresh();
    else {
        view_.showToday();
        showPicture();
    }
    // The timer starts on every show, spontaneous or not, and hideEvent stops it, so a hidden
    // window reads nothing.
    live.start();
}

void YourDayWindow::hideEvent(QHideEvent* event) {
    live.stop();
    ToplevelWindow::hideEvent(event);
}

void YourDayWindow::closeEvent(QCloseEvent* event) {
    // The close is ignored so that onClose, through the model, decides whether the window is put
    // away.
    event->ignore();
    if (onClose)
        onClose();
}

void YourDayWindow::fillDayPicker() {
    // If the days are unchanged and the combo still holds one item per day, only the selection
    // moves to the shown day.
    if (pickerDays_ == view_.days() && dayPicker->count() == int(pickerDays_.size())) {
        dayPicker->setCurrentIndex(
            int(std::find(pickerDays_.begin(), pickerDays_.end(), view_.picture().dayStart) -
                pickerDays_.begin()));
        return;
    }
    // Otherwise the combo is rebuilt in pickerDays_ order, so combo index i always names
    // pickerDays_[i], which the activated handler relies on.
    pickerDays_ = view_.days();
    dayPicker->clear();
    for (std::int64_t day : pickerDays_)
        dayPicker->addItem(dayText(day));
    const auto shown = std::find(pickerDays_.begin(), pickerDays_.end(), view_.picture().dayStart);
    dayPicker->setCurrentIndex(int(shown - pickerDays_.begin()));
}

void YourDayWindow::showPicture() {
    const DayPicture& picture = view_.picture();
    fillDayPicker();
    timeline->setPicture(picture);

    // Each build increments generation_, and the rows grid reuses the same number without
    // incrementing it again.
    app::GridModel totalsGrid{{texts_.program, texts_.length, texts_.share}, {}, ++generation_};
    for (const ProgramTotal& total : picture.totals)
        totalsGrid.rows.append({total.program, lengthText(total.seconds),
                                QStringLiteral("%1 %").arg(total.share * 100.0, 0, 'f', 1)});
    // A total row closes the table only when there are programs. Its length is recordedSeconds and
    // its share a fixed 100 %.
    if (!picture.totals.empty())
        totalsGrid.rows.append({texts_.total, lengthText(picture.recordedSeconds), QStringLiteral("100 %")});
    totalsModel_->setGrid(totalsGrid);
    // The length and share columns get 90 and 80 pixels; the program column, 0, stretches.
    setColumnWidths(*totals, {{1, 90}, {2, 80}}, 0);

    app::GridModel rowsGrid{
        {texts_.start, texts_.stop, texts_.length, texts_.program, texts_.title, texts_.server},
        {},
        generation_};
    rowsGrid.rows.reserve(qsizetype(picture.rows.size()));
    for (const store::RecordedActivity& row : picture.rows)
        rowsGrid.rows.append({clockText(row.wallStart), clockText(row.wallStart + lengthOf(row)),
                              lengthText(lengthOf(row)), row.program, row.title,
                              row.sent ? texts_.sent : texts_.waiting});
    rowsModel_->setGrid(rowsGrid);
    // Start, stop, length, program and server get fixed widths; the title, column 4, takes the
    // rest.
    setColumnWidths(*rows, {{0, 72}, {1, 72}, {2, 64}, {3, 150}, {5, 80}}, 4);

    // A read problem wins over the empty-day text, and with neither the notice is hidden. A
    // problem is drawn in amber and the empty-day text in light grey.
    const QString said = !view_.problem().isEmpty() ? view_.problem()
                         : picture.rows.empty()     ? texts_.nothing
                                                    : QString();
    notice->setText(said);
    notice->setVisible(!said.isEmpty());
    setTextColor(*notice, view_.problem().isEmpty() ? QColor(200, 200, 200) : QColor(255, 200, 0));
}

} // namespace orvex::ui::widgets
