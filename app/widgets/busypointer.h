#pragma once

// The busy pointer over the whole application while it lives.
class BusyPointer
{
public:
    explicit BusyPointer(bool interactive = false);
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};
