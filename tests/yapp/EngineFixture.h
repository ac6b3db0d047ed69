#pragma once

#include "RecordingYappHost.h"
#include "yapp/YappEngine.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// One engine and its recording host per test: a fresh temporary folder with
// the receive directory rx/ inside it, so a test can also check that nothing
// appears beside rx/.
struct EngineFixture {
    // Call from init(); false when the temporary folder could not be made.
    bool setUp();
    // Call from cleanup().
    void tearDown();

    // The far station's send request was answered; the host's record starts empty.
    void start();
    void feed(const QByteArray& bytes) { engine->FeedYAPP(bytes.constData(), bytes.size()); }
    QString rxPath(const QString& name) const { return rxDir + '/' + name; }
    // After a cancel of ours: the far station's 06 05 ends the wait for its
    // frames still on their way, and monitoring comes back on.
    void expectAnswerEndsTheWait();

    std::unique_ptr<QTemporaryDir> tmp;
    QString rxDir;
    std::unique_ptr<RecordingYappHost> host;
    std::unique_ptr<YappEngine> engine;
};
