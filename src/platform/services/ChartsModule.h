#pragma once
// The functions of the charts module (see LazyModule.h): the chart library is mapped only once the
// first chart is drawn. The module reads the plain description types of Charts.h and nothing else
// of the program.
#include "platform/services/Charts.h"

#include <QPointF>
#include <functional>

class QWidget;

namespace platform {

inline constexpr const char* kChartsModule = "kestova_charts";
// A chart drawing widget inside `parent`.                              "kestova_charts_create"
using ChartsCreateFn = QWidget* (*)(QWidget* parent);
// Draws `chart` in a widget made by create; `selected` gets tapped x indexes.   "kestova_charts_set"
using ChartsSetFn = void (*)(QWidget* view, const ChartDescription& chart, const std::function<void(int)>& selected);
// Where an entry is drawn, in the widget's coordinates; false when not drawn.   "kestova_charts_position"
using ChartsPositionFn = bool (*)(QWidget* view, int set, int entry, QPointF* position);
// Makes up to `count` views ahead, hidden inside `holder`, for the next creates.  "kestova_charts_prepare"
using ChartsPrepareFn = void (*)(QWidget* holder, int count);
// Plays the x reveal once.                                               "kestova_charts_animate"
using ChartsAnimateFn = void (*)(QWidget* view, int msecs);

} // namespace platform
