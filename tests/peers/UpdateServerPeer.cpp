/*
 * Cuts the bytes a connection has received into length-prefixed requests, records each one and
 * queues the scripted answer in the connection's output buffer. HandleInputLocked runs that loop
 * and hands each sound request to AnswerLocked, which picks the answer by version text. The
 * recorded requests and the answers are shared with the test's own calls, which take mMutex; the
 * Locked methods take no lock, so their caller must hold it.
 */
#include "UpdateServerPeer.h"

#include <utility>

namespace testpeers {

UpdatePeerAnswer UpdatePeerAnswer::Offer(std::vector<UpdatePeerPackage> packages, uint16_t moreFlag) {
    UpdatePeerAnswer answer;
    answer.reply.packages = std::move(packages);
    answer.reply.moreFlag = moreFlag;
    return answer;
}

UpdatePeerAnswer UpdatePeerAnswer::Result(uint16_t result) {
    UpdatePeerAnswer answer;
    // A result of 0 would make the codec write the full body with no packages, which is an empty
    // offer.
    answer.reply.result = result;
    return answer;
}

UpdatePeerAnswer UpdatePeerAnswer::Silence() {
    UpdatePeerAnswer answer;
    answer.action = Action::Silence;
    return answer;
}

UpdatePeerAnswer UpdatePeerAnswer::Close() {
    UpdatePeerAnswer answer;
    answer.action = Action::Close;
    return answer;
}

UpdatePeerAnswer UpdatePeerAnswer::Raw(Bytes bytes) {
    UpdatePeerAnswer answer;
    answer.action = Action::Raw;
    answer.raw = std::move(bytes);
    return answer;
}

UpdateServerPeer::UpdateServerPeer() : LoopbackServer("UpdateServerPeer") {}

UpdateServerPeer::~UpdateServerPeer() {
    // Stopping here, while this object is still an UpdateServerPeer, keeps a running thread from
    // reaching HandleInputLocked after the members below it are gone.
    Stop();
}

void UpdateServerPeer::HandleInputLocked(Connection& connection) {
    size_t offset = 0;
    // Four bytes are needed to read a length. With 60 bytes buffered and two lengths of 50, the
    // first pass takes 50, the second finds only 10 and breaks, and those 10 stay for a later
    // call.
    while (!connection.closed && connection.in.size() - offset >= 4) {
        const uint32_t length = GameServerPeerCodec::GetU32(connection.in.data() + offset);
        const bool sane =
            length >= UpdateServerPeerCodec::kRequestFixed && length <= UpdateServerPeerCodec::kMaxRequest;
        if (sane && connection.in.size() - offset < length) {
            break;
        }
        // A broken length is logged with what has arrived; nothing after it makes frames again.
        const size_t take = sane ? length : connection.in.size() - offset;
        UpdatePeerRequest request = UpdateServerPeerCodec::ReadRequest(connection.in.data() + offset, take);
        request.connection = connection.id;
        if (!sane) {
            // This replaces whatever ReadRequest reported and makes sure there is a problem at
            // all: a 200-byte frame whose fields agree with each other passes ReadRequest, yet is
            // over the limit of 172.
            request.problem = "length " + std::to_string(length);
        }
        LineLocked(Describe(request));
        mRequests.push_back(request);
        offset += take;
        if (!request.problem.empty()) {
            CloseLocked(connection);
            return;
        }
        AnswerLocked(connection, request);
    }
    // The erase waits until the loop is done, because offset counts from the start of the buffer.
    // A connection closed by its answer keeps its buffer as it is.
    if (!connection.closed) {
        connection.in.erase(connection.in.begin(),
                            connection.in.begin() + static_cast<std::ptrdiff_t>(offset));
    }
}

void UpdateServerPeer::AnswerLocked(Connection& connection, const UpdatePeerRequest& request) {
    const auto found = mAnswers.find(request.versionText);
    // The answer is a reference into mAnswers or mDefault, so the lock must be held until the
    // switch is done; SetAnswer could otherwise change it midway.
    const UpdatePeerAnswer& answer = found != mAnswers.end() ? found->second : mDefault;
    const std::string where = " on connection " + std::to_string(connection.id);
    switch (answer.action) {
        case UpdatePeerAnswer::Action::Silence:
            LineLocked("no answer" + where);
            return;
        case UpdatePeerAnswer::Action::Close:
            LineLocked("closed" + where + " without an answer");
            CloseLocked(connection);
            return;
        case UpdatePeerAnswer::Action::Raw:
            connection.out.insert(connection.out.end(), answer.raw.begin(), answer.raw.end());
            LineLocked("sent " + std::to_string(answer.raw.size()) + " raw bytes" + where);
            return;
        case UpdatePeerAnswer::Action::Reply: {
            const Bytes frame = UpdateServerPeerCodec::Reply(answer.reply, request.sequence);
            connection.out.insert(connection.out.end(), frame.begin(), frame.end());
            LineLocked("sent reply" + where + ": seq=" + std::to_string(request.sequence) +
                       " result=" + std::to_string(answer.reply.result) +
                       " more=" + std::to_string(answer.reply.moreFlag) +
                       " packages=" + std::to_string(answer.reply.packages.size()) +
                       " bytes=" + std::to_string(frame.size()));
            return;
        }
    }
}

std::string UpdateServerPeer::Describe(const UpdatePeerRequest& request) {
    std::string line = "request on connection " + std::to_string(request.connection) +
                       ": seq=" + std::to_string(request.sequence) + " version=" + request.versionText +
                       " param=" + std::to_string(request.bodyParam) +
                       " bytes=" + std::to_string(request.raw.size());
    if (!request.problem.empty()) {
        line += " problem: " + request.problem;
    }
    return line;
}

void UpdateServerPeer::SetAnswer(const std::string& versionText, const UpdatePeerAnswer& answer) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAnswers[versionText] = answer;
}

void UpdateServerPeer::SetDefaultAnswer(const UpdatePeerAnswer& answer) {
    std::lock_guard<std::mutex> lock(mMutex);
    mDefault = answer;
}

std::vector<UpdatePeerRequest> UpdateServerPeer::Requests() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests;
}

size_t UpdateServerPeer::RequestCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests.size();
}

bool UpdateServerPeer::WaitForRequests(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mMutex);
    // The count is tested before the first sleep, so a call made after the requests arrived
    // returns at once. On time-out the result is the predicate's last value.
    return mChanged.wait_for(lock, timeout, [&] { return mRequests.size() >= n; });
}

} // namespace testpeers
