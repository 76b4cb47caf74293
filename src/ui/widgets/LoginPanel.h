#pragma once

#include "app/ScreenModel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace orvex::ui::widgets {

// FrameLogin1: language, company, login and personal key, and the sign-in button.
class LoginPanel final : public QWidget {
public:
    explicit LoginPanel(QWidget* parent);
    void render(const app::ScreenModel& screen);

    QLabel* LabelLang;
    QComboBox* ComboBox1;
    QLabel* LabelCompany;
    QLineEdit* EditCompany;
    QLabel* LabelLogin;
    QLineEdit* EditLogin;
    QLabel* LabelOrvexKey;
    QLineEdit* EditOrvexKey;
    QPushButton* LoginButton1;
    QLabel* LabelLoginNote;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList renderedItems_; // the selector's entries: only render changes them
};

} // namespace orvex::ui::widgets
