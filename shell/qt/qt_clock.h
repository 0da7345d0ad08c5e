// The local date and time now, for capture times.
#pragma once

#include "store/clip_time.h"

namespace corvanta {

class QtClock : public Clock {
public:
    double now() const override;
};

}  // namespace corvanta
