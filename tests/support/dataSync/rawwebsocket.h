#pragma once

// A minimal WebSocket client over a plain QTcpSocket, so a test can play a
// machine with an address of its own (bound to 127.0.0.2) and send whatever
// frames it likes.

#include "dataSync/textprotocol.h"
#include "support/dataSync/wakingwait.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

#include <functional>

class RawWebSocket
{
public:
    bool Open(const QHostAddress& from, quint16 port)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { Parse(); });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, [this] { closed = true; });
        if (!m_socket.bind(from))
            return false;
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        if (!m_socket.waitForConnected(5000))
            return false;
        m_socket.write(QString("GET / HTTP/1.1\r\nHost: 127.0.0.1:%1\r\nUpgrade: websocket\r\n"
                               "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                               "Sec-WebSocket-Version: 13\r\n\r\n")
                           .arg(port)
                           .toLatin1());
        return WaitUntil([this] { return m_upgraded || closed; }, 5000) && m_upgraded;
    }

    void SendText(const QString& text) { SendFrame(0x1, text.toUtf8()); }
    // Drops the connection without a closing handshake.
    void Abort() { m_socket.abort(); }
    void SendBinary(const QByteArray& bytes) { SendFrame(0x2, bytes); }
    // From now on reads nothing, as a peer that leaves every reply unread: once its small
    // buffer and the system's are full, the other side's replies wait there.
    void StopReading()
    {
        m_reading = false;
        m_socket.setReadBufferSize(1);
    }
    // Waits until everything sent has left for the other side.
    bool WaitWritten(int ms = 30000)
    {
        return QTest::qWaitFor([this] { return m_socket.bytesToWrite() == 0; }, ms);
    }

    // Waits for a text frame equal to text and takes it with every frame before it.
    bool WaitText(const QString& text, int ms = 10000)
    {
        return WaitUntil(
            [&] {
                const int i = texts.indexOf(text);
                if (i < 0)
                    return false;
                texts.erase(texts.begin(), texts.begin() + i + 1);
                return true;
            },
            ms);
    }

    // Asks for the OS and waits for the answer: every frame sent before has been handled.
    bool Sync()
    {
        SendText(TextProtocol::kAskOs);
        return WaitText(TextProtocol::kOsMac);
    }

    QStringList texts;
    QList<QByteArray> binaries;
    bool closed = false;
    // Pings received; none is answered.
    int pings = 0;

private:
    bool WaitUntil(const std::function<bool()>& done, int ms)
    {
        return WaitWaking(done, ms, [this](QEventLoop& loop) {
            QObject::connect(&m_socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
            QObject::connect(&m_socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        });
    }

    void SendFrame(quint8 opcode, const QByteArray& payload)
    {
        QByteArray frame;
        frame.append(char(0x80 | opcode));
        const quint64 n = quint64(payload.size());
        if (n < 126) {
            frame.append(char(0x80 | n));
        } else if (n < 65536) {
            frame.append(char(0x80 | 126));
            frame.append(char(n >> 8)).append(char(n & 0xff));
        } else {
            frame.append(char(0x80 | 127));
            for (int shift = 56; shift >= 0; shift -= 8)
                frame.append(char((n >> shift) & 0xff));
        }
        const char mask[4] = {0x12, 0x34, 0x56, 0x78};
        frame.append(mask, 4);
        const int header = frame.size();
        frame.append(payload);
        char* masked = frame.data() + header;
        for (quint64 i = 0; i < n; ++i)
            masked[i] ^= mask[i % 4];
        m_socket.write(frame);
    }

    void Parse()
    {
        if (!m_reading)
            return;
        m_buffer += m_socket.readAll();
        if (!m_upgraded) {
            const int end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            m_upgraded = m_buffer.startsWith("HTTP/1.1 101");
            m_buffer.remove(0, end + 4);
        }
        while (m_buffer.size() >= 2) {
            const quint8 opcode = quint8(m_buffer[0]) & 0x0f;
            quint64 n = quint8(m_buffer[1]) & 0x7f;
            int header = 2;
            if (n == 126 || n == 127) {
                const int bytes = n == 126 ? 2 : 8;
                if (m_buffer.size() < 2 + bytes)
                    return;
                n = 0;
                for (int i = 0; i < bytes; ++i)
                    n = (n << 8) | quint8(m_buffer[2 + i]);
                header += bytes;
            }
            if (quint64(m_buffer.size()) < header + n)
                return;
            const QByteArray payload = m_buffer.mid(header, int(n));
            m_buffer.remove(0, header + int(n));
            if (opcode == 0x1)
                texts << QString::fromUtf8(payload);
            else if (opcode == 0x2)
                binaries << payload;
            else if (opcode == 0x8)
                closed = true;
            else if (opcode == 0x9)
                ++pings;
        }
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    bool m_upgraded = false;
    bool m_reading = true;
};
