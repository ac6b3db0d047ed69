#include "EngineFixture.h"

#include "YappFrames.h"

#include <QDir>
#include <QtTest>

bool EngineFixture::setUp()
{
    tmp = std::make_unique<QTemporaryDir>();
    if (!tmp->isValid())
        return false;
    rxDir = tmp->filePath("rx");
    if (!QDir().mkpath(rxDir))
        return false;
    host = std::make_unique<RecordingYappHost>();
    host->path = rxDir.toUtf8();
    engine = std::make_unique<YappEngine>(*host);
    return true;
}

void EngineFixture::tearDown()
{
    engine.reset();
    host.reset();
    tmp.reset();
}

void EngineFixture::start()
{
    engine->StartYAPPReceive();
    host->clear();
}

void EngineFixture::expectAnswerEndsTheWait()
{
    QVERIFY(engine->takesBytes());
    host->clear();
    feed(YappFrames::ack(0x05));
    QCOMPARE(host->log, QStringList({"monitor"}));
    QVERIFY(!engine->takesBytes());
}
