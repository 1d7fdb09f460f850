#pragma once
// One line that tells a person which activity a dialog acts on.
#include "ActivityValues.h"
#include <QString>

namespace actsim {

QString ActivitySummary(const ActivityValues& v);

} // namespace actsim
