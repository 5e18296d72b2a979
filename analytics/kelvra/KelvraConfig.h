#pragma once

/// The smaller analytics client's settings: one object per process, made on first use.
class KelvraConfig {
public:
    static KelvraConfig& getInstance();

    /// Automatic capture of crashes and uncaught exceptions.
    void setAutoExceptionCaught(bool caught);
    bool autoExceptionCaught() const { return mAutoExceptionCaught; }

    /// Back to the settings of a fresh process.
    void ResetForTesting();

private:
    KelvraConfig() = default;

    bool mAutoExceptionCaught = false;
};
