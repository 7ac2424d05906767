#pragma once
// IBreakable: something the whip breaks (enemies, walls). Found on a collider's scene object
// with GetComponent<IBreakable>(); a repeated call is the breakable's own concern.
class IBreakable {
public:
    virtual ~IBreakable() = default;
    virtual void Break() = 0;
};
