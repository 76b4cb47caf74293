/*
 * Builds the diagnostics window from the kLabels design table and keeps it in step with the screen
 * model. The constructor creates one label per design row and stores it in DL at the row's number.
 * render rewrites only the live labels, the waiting-rows and desktop labels, and the two grids.
 * Each grid has its own GridTableModel and refits its columns whenever that model resets. Close
 * requests and activation are handed to the onClose and onActivated callbacks.
 */
#include "ui/widgets/DebugWindow.h"

#include "ui/widgets/Look.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <algorithm>

namespace orvex::ui::widgets {
namespace {

// One label of the window: number is its index in DL, and left and top are its designed position.
struct LabelDesign {
    int number;
    int left;
    int top;
    const char* text; // null: a live label, which starts with its own name
    bool bold;
    QRgb bullet;     // 0: not a bullet
    int follows = 0; // a value: the number of the caption it stands after on the same line
};

// A value keeps at least this gap after its caption, so that a face wider than the design's does not
// run the two together; with the design's face the value stays where the design puts it.
constexpr int kValueGap = 4;
// The bullets are coloured blocks as wide as the design's bullet, ending before their headings.
constexpr int kBulletWidth = 7;
// A grid column fits its title and its text, but no column grows past this width.
constexpr int kMaxColumnWidth = 360;

// clang-format off
constexpr LabelDesign kLabels[] = {
    {1, 5, 80, "Apps monitoring:", true, 0},
    {2, 24, 120, "\u2022", false, 0xFFFFFF00}, {3, 32, 120, "Actual focussed app:", true, 0},
    {4, 368, 120, "start:", false, 0}, {5, 408, 120, nullptr, true, 0, 4},
    {6, 624, 120, "stop:", false, 0}, {7, 664, 120, nullptr, true, 0, 6}, {8, 32, 141, nullptr, false, 0},
    {9, 24, 184, "\u2022", false, 0xFFFF0000}, {10, 32, 184, "Last focussed app:", true, 0},
    {11, 32, 205, nullptr, false, 0},
    {12, 24, 248, "\u2022", false, 0xFF00FF00}, {13, 31, 248, "Activity being prepared for CRM:", true, 0},
    {14, 368, 248, "start:", false, 0}, {15, 408, 248, nullptr, true, 0, 14},
    {16, 624, 248, "stop:", false, 0}, {17, 664, 248, nullptr, true, 0, 16},
    {18, 880, 248, "length:", false, 0}, {19, 936, 248, nullptr, true, 0, 18}, {20, 32, 269, nullptr, false, 0},
    {21, 24, 312, "\u2022", false, 0xFF00FF00}, {22, 32, 312, "Activities buffer:", true, 0},
    {23, 368, 312, "start:", false, 0}, {24, 408, 312, nullptr, true, 0, 23},
    {25, 624, 312, "stop:", false, 0}, {26, 664, 312, nullptr, true, 0, 25},
    {27, 880, 312, "length:", false, 0}, {28, 936, 312, nullptr, true, 0, 27}, {29, 32, 333, nullptr, false, 0},
    {30, 5, 392, "Devices monitoring:", true, 0},
    {31, 24, 429, "\u2022 Mouse:", false, 0}, {32, 105, 429, nullptr, false, 0, 31},
    {33, 219, 429, "\u2022 Keyboard:", false, 0}, {34, 320, 429, nullptr, false, 0, 33},
    {35, 414, 429, "\u2022 Inactivity duration:", false, 0}, {36, 584, 429, nullptr, false, 0, 35},
    {37, 664, 429, "\u2022 Monitoring status:", false, 0}, {38, 824, 429, nullptr, false, 0, 37},
    {39, 5, 488, "Final activities list in MDB:", true, 0},
};
// clang-format on

QTableView* makeGrid(QWidget* parent, GridTableModel* model) {
    // Builds a read-only grid without row numbers or cell lines, in the window's dark colours.
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setShowGrid(false);
    grid->setFrameShape(QFrame::NoFrame);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Column fitting looks at no more than 200 rows, which bounds its cost on long result sets.
    grid->horizontalHeader()->setResizeContentsPrecision(200);
    // A zero minimum lets rows shrink to the default of the font height plus 4 pixels.
    grid->verticalHeader()->setMinimumSectionSize(0);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->setStyleSheet(QStringLiteral(
        "QTableView { background: rgb(29,29,29); color: white;"
        " selection-background-color: rgb(70,70,70); selection-color: white; }"
        "QHeaderView { background: rgb(29,29,29); }"
        "QHeaderView::section { color: white; border: none; padding: 2px 6px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 black, stop:1 rgb(81,81,81)); }"));
    // Each new result fits the columns to their titles and texts again.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, [grid] {
        // This runs after endResetModel in setGrid, so only when a grid of a new generation
        // arrives. A column whose content wants 500 pixels ends up at 360.
        grid->resizeColumnsToContents();
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            grid->setColumnWidth(column, std::min(grid->columnWidth(column), kMaxColumnWidth));
    });
    return grid;
}

} // namespace

DebugWindow::DebugWindow(const QString& version)
    : settingsModel_(new GridTableModel(this)), activitiesModel_(new GridTableModel(this)) {
    setWindowTitle(QStringLiteral("Orvex Desktop App"));
    resize(1424, 836);
    setBackground(*this, QColor(29, 29, 29));
    setFont(windowFont(16));
    setTextColor(*this, Qt::white);
    // A caption must come before its value in kLabels, since the value reads the caption's
    // finished size from DL.
    for (const LabelDesign& design : kLabels) {
        auto* label = new QLabel(this);
        label->move(design.left, design.top);
        label->setFont(windowFont(16, design.bold));
        // Live labels show their own name until the first render replaces it.
        label->setText(design.text != nullptr ? QString::fromUtf8(design.text)
                                              : QStringLiteral("DL%1").arg(design.number));
        if (design.bullet != 0) {
            // Text and background share the bullet colour, so the glyph turns into a solid block,
            // which is then cut to kBulletWidth.
            setBackground(*label, QColor::fromRgb(design.bullet));
            setTextColor(*label, QColor::fromRgb(design.bullet));
        }
        label->adjustSize();
        if (design.bullet != 0)
            label->resize(kBulletWidth, label->height());
        if (design.follows != 0) {
            const QLabel* caption = DL[std::size_t(design.follows)];
            // Caption 4 stands at x 368. If it is 50 pixels wide it ends at 418, so its value
            // moves from 408 to 422; at 36 pixels wide it ends at 404 and the value stays at 408.
            label->move(std::max(design.left, caption->x() + caption->width() + kValueGap), design.top);
        }
        DL[std::size_t(design.number)] = label;
    }
    if (!version.isEmpty()) {
        auto* label = new QLabel(QStringLiteral("Version ") + version, this);
        label->setFont(windowFont(16));
        label->adjustSize();
        // The label is right-aligned 24 pixels inside the designed width of 1424, not the current
        // width, so it stays put when the window is resized.
        label->move(1424 - 24 - label->width(), 80);
    }
    LabelWaitingRows = new QLabel(this);
    LabelWaitingRows->setFont(windowFont(16));
    // Placed once, 16 pixels after the caption of the final list, using that caption's adjusted
    // width.
    LabelWaitingRows->move(DL[39]->x() + DL[39]->width() + 4 * kValueGap, DL[39]->y());
    LabelDesktopAdapter = new QLabel(this);
    LabelDesktopAdapter->move(24, 455);
    LabelDesktopAdapter->setFont(windowFont(11));
    DBGridSettings = makeGrid(this, settingsModel_);
    DBGridActivities = makeGrid(this, activitiesModel_);
    // The window is centred on the primary screen's free area; without a primary screen it keeps
    // its default position.
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        move(primary->availableGeometry().center() - rect().center());
}

void DebugWindow::render(const app::ScreenModel& screen) {
    for (const LabelDesign& design : kLabels) {
        // Captions never change, so only live labels are compared and refitted.
        if (design.text != nullptr)
            continue;
        QLabel* label = DL[std::size_t(design.number)];
        if (label->text() != screen.DL[std::size_t(design.number)]) {
            label->setText(screen.DL[std::size_t(design.number)]);
            label->adjustSize();
        }
    }
    if (LabelWaitingRows->text() != screen.LabelWaitingRows) {
        LabelWaitingRows->setText(screen.LabelWaitingRows);
        LabelWaitingRows->adjustSize();
    }
    if (const QString desktop = QStringLiteral("\u2022 Desktop: ") + screen.DesktopAdapterName;
        LabelDesktopAdapter->text() != desktop) {
        LabelDesktopAdapter->setText(desktop);
        LabelDesktopAdapter->adjustSize();
    }
    // setGrid ignores a grid whose generation matches the one shown, so an unchanged grid keeps
    // its selection and column widths.
    settingsModel_->setGrid(screen.DBGridSettings);
    activitiesModel_->setGrid(screen.DBGridActivities);
    showOrPutAway(screen.DebugFormVisible);
}

void DebugWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    DBGridSettings->setGeometry(0, 0, width(), 66);
    // The activities grid fills the window from y 520 down; a window shorter than 520 gives it no
    // height rather than a negative one.
    DBGridActivities->setGeometry(0, 520, width(), std::max(0, height() - 520));
}

bool DebugWindow::event(QEvent* event) {
    // The base class handles the activation first, so onActivated runs with the window already
    // active.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && onActivated)
        onActivated();
    return handled;
}

} // namespace orvex::ui::widgets

namespace orvex::ui::widgets {

void DebugWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open and leaves what happens to it to onClose.
    event->ignore();
    if (onClose)
        onClose();
}

} // namespace orvex::ui::widgets
