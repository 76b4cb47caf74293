// Every translated text of every language the data file offers, in the control that shows it: a user
// sees it whole, not cut at the control's edge nor running into the line below.
#include "Windows.h"
#include "ui/Translations.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using orvex::ui::testing::Windows;
using namespace orvex;

namespace {

// Empty when `text` fits `control`: one line of its width, or for a word-wrapped label as many lines as
// fit above `bottom` (its own bottom unless the line below starts earlier); else by how much it does not.
QString overflow(const QWidget& control, const QString& text, int bottom = -1) {
    // The metrics are the control's own font, so a label or button with a larger face is measured
    // as drawn.
    const QFontMetrics metrics = control.fontMetrics();
    const auto* label = qobject_cast<const QLabel*>(&control);
    // contentsRect leaves out margins and frame, so the width is the room the text really has.
    const int width = control.contentsRect().width();
    if (label != nullptr && label->wordWrap()) {
        // The room runs from the control's top down to `bottom`, or to its own last row.
        // geometry().bottom() is that last row, hence the +1: a label at y 104 with height 48 has
        // bottom 151 and gets 152 - 104 = 48 px.
        const int height = (bottom < 0 ? control.geometry().bottom() + 1 : bottom) - control.y();
        // A rectangle 10000 px tall leaves the height open, so the result's height is what the
        // wrapped text needs at this width.
        const QRect needed = metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text);
        if (needed.height() <= height)
            return {};
        return QStringLiteral("needs %1 px of height, has %2").arg(needed.height()).arg(height);
    }
    // Buttons and unwrapped labels get a single line: the text's advance must not pass the
    // contents width.
    const int advance = metrics.horizontalAdvance(text);
    return advance <= width ? QString() : QStringLiteral("needs %1 px, has %2").arg(advance).arg(width);
}

// Checks every text in every language by switching languages in turn on one window.
TEST(TranslatedTexts, FitTheirControlsInEveryLanguage) {
    Windows w;
    w.loadEnglish();
    // The language list is the combo box's items after English is loaded; the loop then applies
    // each entry.
    const QStringList languages = w.screen().ComboBox1Items;
    ASSERT_EQ(languages.size(), 4) << "the data file offers English, Slovenčina, Čeština and Deutsch";
    const ui::widgets::LoginPanel& login = *w.main.FrameLogin1;
    const ui::widgets::StatusPanelWidget& status = *w.main.FrameMonStatus1;
    for (const QString& language : languages) {
        SCOPED_TRACE(language.toStdString());
        // Each language is applied as the language button does: user_jazyk set, changedFrom set to
        // the splash frame, then Button4Click. The assertion below shows the texts were loaded.
        w.handle([&](app::Agent& a) {
            a.state.settings.user_jazyk = language;
            a.state.startup.changedFrom = app::words::FrameSplash;
            ui::Button4Click(a);
        });
        const app::ScreenModel& screen = w.screen();
        const app::MonitorState& s = w.state();
        ASSERT_FALSE(s.texts[app::Text::preklad_g1_green].isEmpty()) << "no texts loaded";
        // One check: a name for the failure message, the control, the text it must hold, and an
        // optional lower limit passed on to overflow.
        struct Shown {
            const char* name;
            const QWidget& control;
            QString text;
            int bottom = -1;
        };
        // The status line stands beside the first dot, the notice below it beside the second.
        const int noticeTop = status.LabelOznam->y();
        // Several texts share LabelStatus or LabelOznam; each is measured against that same
        // control in turn.
        const std::vector<Shown> shown{
            {"LabelLang", *login.LabelLang, screen.LabelLang},
            {"LabelCompany", *login.LabelCompany, screen.LabelCompany},
            {"LabelLogin", *login.LabelLogin, screen.LabelLogin},
            {"LabelOrvexKey", *login.LabelOrvexKey, screen.LabelOrvexKey},
            {"LoginButton1", *login.LoginButton1, screen.LoginButton1},
            {"LabelMonitoringNadpis", *status.LabelMonitoringNadpis, screen.LabelMonitoringNadpis},
            {"ButtonOdhlasit", *status.ButtonOdhlasit, screen.ButtonOdhlasit},
            {"ButtonSkryt", *status.ButtonSkryt, screen.ButtonSkryt},
            {"preklad_g1_green", *status.LabelStatus, s.texts[app::Text::preklad_g1_green], noticeTop},
            {"preklad_g1_orange", *status.LabelStatus, s.texts[app::Text::preklad_g1_orange], noticeTop},
            {"preklad_g1_silver", *status.LabelStatus, s.texts[app::Text::preklad_g1_silver], noticeTop},
            {"preklad_g1_blue", *status.LabelStatus, s.texts[app::Text::preklad_g1_blue], noticeTop},
            {"preklad_g1_red", *status.LabelStatus, s.texts[app::Text::preklad_g1_red], noticeTop},
            {"preklad_g2_blue", *status.LabelOznam, s.texts[app::Text::preklad_g2_blue]},
            {"preklad_g2_ok1", *status.LabelOznam, s.texts[app::Text::preklad_g2_ok1]},
            {"preklad_g2_ok2", *status.LabelOznam, s.texts[app::Text::preklad_g2_ok2]},
            {"preklad_g2_ok3", *status.LabelOznam, s.texts[app::Text::preklad_g2_ok3]},
            {"preklad_g2_ok4", *status.LabelOznam, s.texts[app::Text::preklad_g2_ok4]},
            {"preklad_g2_nok1", *status.LabelOznam, s.texts[app::Text::preklad_g2_nok1]},
            {"preklad_g2_nok2", *status.LabelOznam, s.texts[app::Text::preklad_g2_nok2]},
            {"preklad_g2_nok3", *status.LabelOznam, s.texts[app::Text::preklad_g2_nok3]},
            {"preklad_g2_nok4", *status.LabelOznam, s.texts[app::Text::preklad_g2_nok4]},
            {"preklad_g2_nok5", *status.LabelOznam, s.texts[app::Text::preklad_g2_nok5]},
            {"preklad_g2_nok6", *status.LabelOznam, s.texts[app::Text::preklad_g2_nok6]},
            {"preklad_g2_nok7", *status.LabelOznam, s.texts[app::Text::preklad_g2_nok7]},
            {"preklad_g2_nok8", *status.LabelOznam, s.texts[app::Text::preklad_g2_nok8]},
            {"preklad_g2_nok9", *status.LabelOznam, s.texts[app::Text::preklad_g2_nok9]},
            {"preklad_g2_nok10", *status.LabelOznam, s.texts[app::Text::preklad_g2_nok10]},
            {"preklad_g2_nok11", *status.LabelOznam, s.texts[app::Text::preklad_g2_nok11]},
            {"preklad_g2_nok12", *status.LabelOznam, s.texts[app::Text::preklad_g2_nok12]},
            {"preklad_lastact_error", *w.message.LabelMessage, s.texts[app::Text::preklad_lastact_error]},
            {"your_day", *status.YourDayLink, screen.YourDayLink},
        };
        for (const Shown& item : shown) {
            // An empty text fits any control, so emptiness is reported on its own and a missing
            // translation cannot pass as fitting.
            EXPECT_FALSE(item.text.isEmpty()) << item.name << " has no text";
            // overflow returns an empty string on a fit, so a failure prints its "needs … px"
            // reason next to the name and the text.
            EXPECT_EQ(overflow(item.control, item.text, item.bottom), QString())
                << item.name << ": \"" << item.text.toStdString() << "\"";
        }
    }
}

} // namespace
