/*
 * Builds the tray icon's context menu once with every caption empty. render then copies captions,
 * enabled and checked states from the screen model on each pass, and shows the icon if it is
 * hidden. showIconFile swaps the shown icon. It decodes each file path once and keeps the icon in
 * loaded_ for later calls with the same path.
 */
#include "ui/widgets/TrayIcon.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

namespace orvex::ui::widgets {
namespace {

// The icon shown before the first icon file is loaded.
QIcon designTimeIcon() {
    // A grey filled circle on a transparent 32×32 pixmap, so the tray has something to show before
    // any file loads.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(110, 110, 110));
    painter.drawEllipse(2, 2, 28, 28);
    return QIcon(pixmap);
}

void renderItem(QAction* action, const app::MenuItem& item, bool checkable) {
    // The caption is replaced only when it differs. Enabled is set every time, and checked only
    // for items made checkable.
    if (action->text() != item.Caption)
        action->setText(item.Caption);
    action->setEnabled(item.Enabled);
    if (checkable)
        action->setChecked(item.Checked);
}

} // namespace

TrayIcon::TrayIcon() {
    Pause2 = TrayPopupMenu1.addAction(QString());
    Pause2->setCheckable(true);
    Pause1 = TrayPopupMenu1.addMenu(QString());
    // The loop runs by reference to the pointer, so each created action is written back into its
    // array slot.
    for (QAction*& item : TimedPauseItems) {
        item = Pause1->addAction(QString());
        item->setCheckable(true);
    }
    Resume1 = TrayPopupMenu1.addAction(QString());
    TrayPopupMenu1.addSeparator();
    TrayShow1 = TrayPopupMenu1.addAction(QString());
    TrayYourDay = TrayPopupMenu1.addAction(QString());
    TrayExit1 = TrayPopupMenu1.addAction(QString());
    icon.setIcon(designTimeIcon());
    icon.setToolTip(QStringLiteral("Orvex Desktop App"));
    icon.setContextMenu(&TrayPopupMenu1);
}

void TrayIcon::render(const app::ScreenModel& screen) {
    if (!icon.isVisible())
        icon.show();
    renderItem(Pause2, screen.Pause2, true);
    // The submenu's caption lives on its menuAction, so it is compared there but set through the
    // menu's title.
    const QAction* pause1 = Pause1->menuAction();
    if (pause1->text() != screen.Pause1.Caption)
        Pause1->setTitle(screen.Pause1.Caption);
    Pause1->setEnabled(screen.Pause1.Enabled);
    // Made checkable here on each render, so the submenu entry can carry the model's Checked state
    // like the plain items.
    Pause1->menuAction()->setCheckable(true);
    Pause1->menuAction()->setChecked(screen.Pause1.Checked);
    // The model is indexed by this array's size, eight, so the model's TimedPauseItems must hold
    // at least as many.
    for (std::size_t i = 0; i < TimedPauseItems.size(); ++i)
        renderItem(TimedPauseItems[i], screen.TimedPauseItems[i], true);
    renderItem(Resume1, screen.Resume1, false);
    renderItem(TrayShow1, screen.TrayShow1, false);
    renderItem(TrayYourDay, screen.TrayYourDay, false);
    renderItem(TrayExit1, screen.TrayExit1, false);
}

bool TrayIcon::showIconFile(const QString& path) {
    // An unreadable path fails before the cache is looked up, so a cached icon whose file has
    // since gone also returns false.
    if (!QFileInfo(path).isReadable())
        return false;
    auto known = loaded_.find(path);
    if (known == loaded_.end()) {
        const QIcon file(path);
        // A null icon, or one with no available sizes, means the file did not decode. Failures are
        // not cached, so the next call tries the file again.
        if (file.isNull() || file.availableSizes().isEmpty())
            return false;
        known = loaded_.emplace(path, file).first;
    }
    icon.setIcon(known->second);
    return true;
}

} // namespace orvex::ui::widgets
