#pragma once
// The application object of the program and of the widget tests.  Its
// notify is the backstop behind GuardedCall: an exception that some handler
// let through reaches the error handler instead of ending the program.
#include <QApplication>

class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};
