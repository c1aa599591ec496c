/*
 * Turns a shell message request into a Qt message box and reads the user's answer back from it.
 * make_message_box tags each button it adds with a result code in a dynamic property. A
 * buttonClicked handler copies the clicked button's tag onto the box itself, so the answer
 * outlives exec and a box closed without a click reads as Cancel. gui_message_sink runs this path
 * for each request, and gui_fatal_handler shows a fatal text before ending the program.
 */
#include "app/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QThread>

namespace kovra::app {
namespace {

// Maps the shell's icon kinds to Qt icons; none, and any value not listed, falls out of the switch
// to NoIcon.
QMessageBox::Icon icon_of(shell::msg_icon icon) {
  switch (icon) {
  case shell::msg_icon::error: return QMessageBox::Critical;
  case shell::msg_icon::question: return QMessageBox::Question;
  case shell::msg_icon::exclamation: return QMessageBox::Warning;
  case shell::msg_icon::information: return QMessageBox::Information;
  case shell::msg_icon::none: break;
  }
  return QMessageBox::NoIcon;
}

// result_property holds the code tagged on each button; answer_property holds, on the box, the
// code of the button that was clicked.
const char* result_property = "kovra_result";
const char* answer_property = "kovra_answer";

} // namespace

std::unique_ptr<QMessageBox> make_message_box(const shell::message_request& r, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  // The answer is the button the user pressed; a box closed otherwise is a Cancel.
  QObject::connect(box.get(), &QMessageBox::buttonClicked, box.get(), [b = box.get()](QAbstractButton* clicked) {
    // The button's QVariant is copied as it stands, so an untagged button leaves an invalid value,
    // which message_result reads as Cancel.
    b->setProperty(answer_property, clicked->property(result_property));
  });
  box->setIcon(icon_of(r.icon));
  box->setWindowTitle(QString::fromStdString(r.caption));
  box->setText(QString::fromStdString(r.text));
  if (r.topmost) box->setWindowFlag(Qt::WindowStaysOnTopHint);
  using B = QMessageBox;
  auto add = [&](B::StandardButton b, int result) { box->addButton(b)->setProperty(result_property, result); };
  // Only ok_cancel and yes_no_cancel add a Cancel, in the choice form as well as the standard one.
  const bool cancel = r.buttons == shell::msg_buttons::ok_cancel || r.buttons == shell::msg_buttons::yes_no_cancel;
  // In a choice box the caller's two texts replace the standard buttons whatever the buttons kind:
  // the first answers result_ok and the second result_no.
  if (r.choice) {
    box->addButton(QString::fromStdString(r.first_button), B::YesRole)->setProperty(result_property, int(shell::result_ok));
    box->addButton(QString::fromStdString(r.second_button), B::NoRole)->setProperty(result_property, int(shell::result_no));
    if (cancel) add(B::Cancel, shell::result_cancel);
    return box;
  }
  switch (r.buttons) {
  case shell::msg_buttons::ok: add(B::Ok, shell::result_ok); break;
  case shell::msg_buttons::ok_cancel: add(B::Ok, shell::result_ok); add(B::Cancel, shell::result_cancel); break;
  // Yes answers result_ok, so callers cannot tell OK from Yes.
  case shell::msg_buttons::yes_no: add(B::Yes, shell::result_ok); add(B::No, shell::result_no); break;
  case shell::msg_buttons::yes_no_cancel:
    add(B::Yes, shell::result_ok);
    add(B::No, shell::result_no);
    add(B::Cancel, shell::result_cancel);
    break;
  }
  return box;
}

// A box closed without any button click has no answer property and gives result_cancel.
int message_result(const QMessageBox& box) {
  QVariant v = box.property(answer_property);
  return v.isValid() ? v.toInt() : shell::result_cancel;
}

int gui_message_sink::ask(const shell::message_request& request) {
  auto box = make_message_box(request);  // without an owner: shown even while a progress window disables the others
  // on_show gets the finished box before its modal loop starts.
  if (on_show) on_show(*box);
  box->exec();
  return message_result(*box);
}

// Shown modally over the active window, or with no parent when none is active.
void gui_fatal_handler::fatal(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, "Error Exit", QString::fromStdString(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
  // When end_program is unset, or returns, the handler goes on to leave a running message loop.
  if (end_program) end_program(1);
  // Before the loop runs an exit would only make the next dialogs return at once; the
  // program checks fatal_error_raised() instead.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(1);
}

} // namespace kovra::app
