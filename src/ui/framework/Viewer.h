#pragma once

namespace korva {

class Viewer {
public:
    Viewer() = default;
    virtual ~Viewer() = default;
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // Redraws the bound control from the copies.
    virtual void Refresh() {}
};

} // namespace korva
