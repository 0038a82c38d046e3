#pragma once
// Precompiled headers shared by our libraries.
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <QtNetwork>
#include <functional>
#include <memory>
#include <vector>
#include <map>
