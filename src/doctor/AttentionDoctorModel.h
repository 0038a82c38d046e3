#pragma once
#include "core/model/AttentionDoctorModel.h"
