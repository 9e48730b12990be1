#pragma once

class ZanWindowManager;

// Hides the floating layer for as long as it lives (printing) and puts back the state it found
// when it goes, also when the work in between ends with an error.
class FloatingLayerHider
{
public:
    explicit FloatingLayerHider(ZanWindowManager& manager);
    ~FloatingLayerHider();
    FloatingLayerHider(const FloatingLayerHider&) = delete;
    FloatingLayerHider& operator=(const FloatingLayerHider&) = delete;

private:
    ZanWindowManager& mManager;
    bool mWasVisible;
};
