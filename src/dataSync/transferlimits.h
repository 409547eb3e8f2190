#pragma once

#include <QWebSocket>

// Bounds on what a peer can make this machine hold or do. Control frames and
// file offers are small; file bytes never travel over the WebSocket.
namespace TransferLimits {

constexpr quint64 kMaxIncomingFrame = 1024 * 1024;
// Logged-in peers held at once, and inbound sockets that may wait for their login beside
// them, in all and from one address: a few hosts keeping idle sockets open cannot keep
// the others out. Past the bound in all, the socket that has waited longest makes room.
constexpr int kMaxPeers = 2;
constexpr int kMaxPendingLogins = 32;
constexpr int kMaxPendingLoginsPerAddress = 2;
// Addresses whose wrong passwords are remembered; past this the stalest is forgotten.
constexpr int kMaxRememberedAddresses = 4096;
// An address's wrong passwords are forgotten this long after the last one.
constexpr qint64 kLoginFailureMemoryMs = 10 * 60 * 1000;
// A peer's history is restored whole, so a larger one is refused; so is a larger picture.
// A file the user asked for is bounded only by the free space where it goes.
constexpr qint64 kMaxHistoryBytes = 64LL * 1024 * 1024;
constexpr qint64 kMaxPictureBytes = 256LL * 1024 * 1024;
// Rows read from a peer's history: far above what the settings let a history hold (300).
constexpr int kMaxPeerHistoryRows = 10000;
// File addresses in all the rows of a peer's history: each takes far more memory than
// its few bytes in the file.
constexpr int kMaxPeerHistoryAddresses = 100000;
// A path named in a request, and the most of one a reply echoes: what a path can be.
constexpr int kMaxRequestPathBytes = 4096;
// Replies a peer leaves unread: past this nothing more is read from it or sent to it, and
// if it is still so at the next keep-alive round it is dropped.
constexpr qint64 kMaxUnsentBytes = 8LL * 1024 * 1024;
// Offers a peer leaves unanswered on one connection, and of them offers of the history,
// each holding a copy of it; past these the oldest are withdrawn. A history offer this
// side makes on its own (after a change) withdraws every older one.
constexpr int kMaxOpenOffers = 16;
constexpr int kMaxOpenHistoryOffers = 4;
// Readers plus senders running at once with one peer.
constexpr int kMaxTransfersPerPeer = 4;
// A history transfer that the peer reports as failed is asked for again at most this often.
constexpr int kMaxHistoryRetries = 3;
// A file stream, either end, that makes no progress for this long is given up.
constexpr int kStreamIdleTimeoutMs = 30000;

inline void LimitIncoming(QWebSocket* socket)
{
    socket->setMaxAllowedIncomingFrameSize(kMaxIncomingFrame);
    socket->setMaxAllowedIncomingMessageSize(kMaxIncomingFrame);
}

} // namespace TransferLimits
