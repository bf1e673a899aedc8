// "Today" is passed in, never read behind the caller's back, so tests can move it.
#pragma once

#include "core/Date.h"

namespace orv {

class Clock {
public:
    virtual ~Clock() = default;
    virtual Date today() const = 0;
    virtual DateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    Date today() const override;
    DateTime now() const override;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(DateTime t) : t_(t) {}
    Date today() const override { return t_.date; }
    DateTime now() const override { return t_; }
    void set(DateTime t) { t_ = t; }

private:
    DateTime t_;
};

}  // namespace orv
