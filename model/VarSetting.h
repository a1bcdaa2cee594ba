#pragma once

// One element's sweep setting: at step s the element takes initial + s x step.
struct CVarSetting {
    float m_fSaved = 0.0f;   // the element's own value, put back after a sweep
    float m_fInitial = 0.0f; // the value at step 0
    float m_fStep = 0.0f;    // added once per step; 0 keeps the element fixed

    bool IsVaried() const { return m_fStep != 0.0f; }
};

// The value of a sweep step: computed in double from the float initial value and step, rounded once.
inline float SweepValue(const CVarSetting& setting, unsigned step) {
    return static_cast<float>(static_cast<double>(step) * static_cast<double>(setting.m_fStep) +
                              static_cast<double>(setting.m_fInitial));
}
