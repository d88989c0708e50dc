// The main window of the application.
#pragma once
#include <QMainWindow>
