#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KelvraEvent.h"

class KelvraAppMonitorStat;

/// A page view (type 1): the page, its referrer (the page ended before it) and how long it was
/// open.
class KelvraPageView : public KelvraEvent {
public:
    static constexpr int32_t kType = 1;
    int32_t getType() const override { return kType; }
    void encode(Json::Value& dict) const override;

    const std::optional<std::string>& refer() const { return mRefer; }
    void setRefer(std::optional<std::string> refer) { mRefer = std::move(refer); }
    uint32_t duration() const { return mDuration.load(); }
    void setDuration(uint32_t seconds) { mDuration.store(seconds); }
    const std::string& page() const { return mPage; }
    void setPage(std::string page) { mPage = std::move(page); }

private:
    std::optional<std::string> mRefer;
    std::atomic<uint32_t> mDuration{0};
    std::string mPage;
};

/// The session environment (type 2), sent as each session starts: the device and application
/// facts, the user's type and the online configuration versions held.
class KelvraSessionEnv : public KelvraEvent {
public:
    static constexpr int32_t kType = 2;
    int32_t getType() const override { return kType; }
    void encode(Json::Value& dict) const override;
};

/// An error text or a crash report (type 3).
class KelvraErrorEvent : public KelvraEvent {
public:
    static constexpr int32_t kType = 3;
    static constexpr uint32_t kAttrError = 0;
    static constexpr uint32_t kAttrCrash = 1;
    /// The most lines of the error text that are sent.
    static constexpr size_t kMaxErrorLines = 100;

    int32_t getType() const override { return kType; }
    void encode(Json::Value& dict) const override;

    uint32_t attr() const { return mAttr.load(); }
    void setAttr(uint32_t attr) { mAttr.store(attr); }
    const std::string& error() const { return mError; }
    void setError(std::string error) { mError = std::move(error); }

    /// text cut to its first kMaxErrorLines lines (split at line feeds, joined again).
    static std::string firstLines(const std::string& text);

private:
    std::atomic<uint32_t> mAttr{kAttrError};
    std::string mError;
};

/// A custom event (type 1000) with an argument list or key/value properties, measured or not.
class KelvraCustomEvent : public KelvraEvent {
public:
    static constexpr int32_t kType = 1000;
    using Args = std::vector<std::string>;
    using Props = std::map<std::string, std::string>;

    int32_t getType() const override { return kType; }
    void encode(Json::Value& dict) const override;

    const std::optional<Props>& kvs() const { return mKvs; }
    void setKvs(std::optional<Props> kvs) { mKvs = std::move(kvs); }
    const std::optional<Args>& args() const { return mArgs; }
    void setArgs(std::optional<Args> args) { mArgs = std::move(args); }
    const std::string& eventID() const { return mEventID; }
    void setEventID(std::string eventID) { mEventID = std::move(eventID); }
    uint32_t duration() const { return mDuration.load(); }
    void setDuration(uint32_t seconds) { mDuration.store(seconds); }

private:
    std::optional<Props> mKvs;
    std::optional<Args> mArgs;
    std::string mEventID;
    std::atomic<uint32_t> mDuration{0};
};

/// The addition event (type 1001): the user's messaging-service account, when one is set.
class KelvraAdditionEvent : public KelvraEvent {
public:
    static constexpr int32_t kType = 1001;
    int32_t getType() const override { return kType; }
    void encode(Json::Value& dict) const override;
};

/// Request statistics the application measured (type 1002).
class KelvraMonitorStatEvent : public KelvraEvent {
public:
    static constexpr int32_t kType = 1002;
    int32_t getType() const override { return kType; }
    /// Adds nothing while stat or its interface is missing; a sampling of 0 becomes 1 in stat.
    void encode(Json::Value& dict) const override;

    const std::shared_ptr<KelvraAppMonitorStat>& stat() const { return mStat; }
    void setStat(std::shared_ptr<KelvraAppMonitorStat> stat) { mStat = std::move(stat); }

private:
    std::shared_ptr<KelvraAppMonitorStat> mStat;
};

/// A game user (type 1003): the player's id, world and level.
class KelvraGameUserEvent : public KelvraEvent {
public:
    static constexpr int32_t kType = 1003;
    int32_t getType() const override { return kType; }
    void encode(Json::Value& dict) const override;

    const std::optional<std::string>& world() const { return mWorld; }
    void setWorld(std::optional<std::string> world) { mWorld = std::move(world); }
    const std::optional<std::string>& uid() const { return mUid; }
    void setUid(std::optional<std::string> uid) { mUid = std::move(uid); }
    const std::optional<std::string>& level() const { return mLevel; }
    void setLevel(std::optional<std::string> level) { mLevel = std::move(level); }

private:
    std::optional<std::string> mWorld;
    std::optional<std::string> mUid;
    std::optional<std::string> mLevel;
};
