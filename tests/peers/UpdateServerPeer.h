#pragma once

#include "LoopbackServer.h"
#include "UpdateServerPeerCodec.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testpeers {

// What the peer does with a request.
struct UpdatePeerAnswer {
    enum class Action { Reply, Silence, Close, Raw };
    Action action = Action::Reply;
    UpdatePeerReply reply; // Reply: built under the request's sequence
    Bytes raw;             // Raw: written as it stands

    // An offer of packages; moreFlag non-zero tells the client to ask again past the last one.
    static UpdatePeerAnswer Offer(std::vector<UpdatePeerPackage> packages, uint16_t moreFlag = 0);
    // A head and a non-zero result alone (104, 105, ...).
    static UpdatePeerAnswer Result(uint16_t result);
    static UpdatePeerAnswer Silence();
    // The connection is closed without an answer.
    static UpdatePeerAnswer Close();
    static UpdatePeerAnswer Raw(Bytes bytes);
};

/// An update server on 127.0.0.1 (ephemeral port) for tests. It reads the client's requests, checks
/// each one against the request layout (lengths, magic, version, type, tag, text, tail), logs it and
/// answers by the request's version text: each text can have an answer of its own, so the pages of
/// a moreFlag offer follow the versions the client asks with; other texts get the default answer
/// (an empty offer). A request with a problem is logged and its connection closed. It runs either
/// polled by the test (`Poll`, deterministic) or on a thread of its own (`StartThread`).
class UpdateServerPeer : public LoopbackServer {
public:
    UpdateServerPeer();
    ~UpdateServerPeer() override;

    /// Requests whose version text is versionText get answer.
    void SetAnswer(const std::string& versionText, const UpdatePeerAnswer& answer);
    /// Every other request gets answer.
    void SetDefaultAnswer(const UpdatePeerAnswer& answer);

    /// The requests read, in order (those with a problem included).
    std::vector<UpdatePeerRequest> Requests() const;
    size_t RequestCount() const;
    /// Waits until at least n requests were read (thread mode).
    bool WaitForRequests(size_t n, std::chrono::milliseconds timeout) const;
    static std::string Describe(const UpdatePeerRequest& request);

protected:
    void HandleInputLocked(Connection& connection) override;

private:
    void AnswerLocked(Connection& connection, const UpdatePeerRequest& request);

    std::vector<UpdatePeerRequest> mRequests;
    std::map<std::string, UpdatePeerAnswer> mAnswers;
    UpdatePeerAnswer mDefault;
};

} // namespace testpeers
