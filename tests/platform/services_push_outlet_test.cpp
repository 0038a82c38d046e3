// The push outlet's reply limit: a reply larger than the limit is dropped while it arrives, whether
// its length is declared or it streams without one, and polling goes on.
#include "core/raw_http_server.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/services/outside/PushOutlet.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

namespace {

struct OutletCase {
    const char* name;
    RawHttpServer::Mode mode;
};

TEST(ServicesPushOutlet, RepliesOverTheLimitAreDroppedAsTheyArrive) {
    for (const OutletCase& c : {OutletCase{"declared", RawHttpServer::Mode::DeclaredStall},
                                OutletCase{"streamed", RawHttpServer::Mode::EndlessChunks}}) {
        SCOPED_TRACE(c.name);
        RawHttpServer raw(c.mode);
        raw.setDeclaredLength(400LL * 1024 * 1024);
        platform::LocalPushClient client;
        client.setRegistrationID(QStringLiteral("reg-outlet"));
        platform::PushOutlet& outlet = platform::PushOutlet::shared();
        const int dropped = outlet.droppedCount();
        const int delivered = outlet.deliveredCount();
        ASSERT_TRUE(outlet.start(raw.baseUrl() + QStringLiteral("/ks-api/push/outlet"), &client, 0.1));
        EXPECT_TRUE(testsupport::waitUntil([&] { return outlet.droppedCount() > dropped; }, 20000));
        // Stopped well before the stream's end; the client read no more than a few buffers past the limit.
        EXPECT_LT(raw.bytesSent(), 16LL * 1024 * 1024);
        EXPECT_TRUE(outlet.isPolling());
        outlet.stop();
        EXPECT_EQ(outlet.deliveredCount(), delivered);
    }
}

} // namespace
