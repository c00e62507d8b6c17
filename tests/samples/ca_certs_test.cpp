// The shared TLS context: roots, bundle, warnings, and verification against the local HTTPS store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <atomic>

#include "config/runtime_paths.h"
#include "transfer_test_support.h"

namespace kvr::ca_certs {
namespace {

using sample_library::content_length;
using sample_library::RemoteSample;
using Server = test::TestPki::Server;

class CaCertsTest : public testing::Test {
protected:
    ~CaCertsTest() override {
        set_build_steps_(default_build_steps_());
        log_().set_level(std::nullopt);
    }

    // Steps that add nothing of the platform and count the provider's calls.
    BuildSteps steps_with_bundle(std::filesystem::path bundle) {
        BuildSteps steps;
        steps.platform_roots = [](x509_store_st*) {};
        steps.bundle_path = [this, bundle] {
            ++provider_calls;
            return bundle;
        };
        return steps;
    }
    // The size of a published file as a store with `certificate` answers it (none when TLS fails).
    std::optional<std::int64_t> size_from(Server certificate) {
        test::HttpsStore store(test::shared_pki(), certificate);
        const std::string bytes = "twelve bytes";
        const RemoteSample entry = test::entry_for("Kit.flac", bytes);
        store.serve_file(sample_library::url_for_("", entry.path()), bytes);
        return content_length(entry, store.base_url(), 5.0);
    }

    test::TempDir dir;
    std::atomic<int> provider_calls{0};
};

TEST_F(CaCertsTest, OnlyTheTrustedCaAndTheRightHostNameVerify) {
    set_build_steps_(steps_with_bundle(dir.write("ca.pem", test::shared_pki().ca_pem())));
    EXPECT_EQ(size_from(Server::Trusted), 12);  // no platform roots: the bundle alone verifies
    EXPECT_EQ(size_from(Server::OtherName), std::nullopt);
    EXPECT_EQ(size_from(Server::UnknownCa), std::nullopt);
}

TEST_F(CaCertsTest, TheContextIsBuiltOnceAndTheBundleReadOnce) {
    set_build_steps_(steps_with_bundle(dir.write("ca.pem", test::shared_pki().ca_pem())));
    log_().set_level(log_channel::Level::Debug);
    testing::internal::CaptureStderr();
    const auto first = ssl_context();
    const auto second = ssl_context();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "TLS context ready: 1 CA roots\n");
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(provider_calls.load(), 1);
    EXPECT_EQ(first->ca_count(), 1u);
}

TEST_F(CaCertsTest, AMissingBundleWarnsAndKeepsThePlatformRoots) {
    const auto missing = dir.path() / "cacert.pem";
    set_build_steps_(steps_with_bundle(missing));
    testing::internal::CaptureStderr();
    const auto first = ssl_context();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "could not load certifi CA bundle ([Errno 2] No such file or directory: '" + missing.string() +
                  "') -- HTTPS relies on the platform's CA roots alone\n");
    EXPECT_EQ(ssl_context().get(), first.get());  // stored: not retried
    EXPECT_EQ(provider_calls.load(), 1);
    EXPECT_EQ(size_from(Server::Trusted), std::nullopt);
}

TEST_F(CaCertsTest, ABundleWithoutCertificatesWarns) {
    set_build_steps_(steps_with_bundle(dir.write("cacert.pem", "not a certificate\n")));
    testing::internal::CaptureStderr();
    ssl_context();
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::MatchesRegex("could not load certifi CA bundle \\(.+\\) -- HTTPS relies on the "
                                      "platform's CA roots alone\n"));
}

TEST_F(CaCertsTest, NoProviderWarnsWithThePlatformCountAndNoDebugLine) {
    const std::string ca_pem = test::shared_pki().ca_pem();
    BuildSteps steps;
    steps.platform_roots = [ca_pem](x509_store_st* store) {
        // The platform supplies the test CA.
        BIO* bio = BIO_new_mem_buf(ca_pem.data(), static_cast<int>(ca_pem.size()));
        X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
        X509_STORE_add_cert(store, cert);
        X509_free(cert);
        BIO_free(bio);
    };
    set_build_steps_(steps);
    log_().set_level(log_channel::Level::Debug);
    testing::internal::CaptureStderr();
    ssl_context();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "certifi not installed -- HTTPS relies on the platform's CA roots alone (1 loaded)\n");
    EXPECT_EQ(size_from(Server::Trusted), 12);
}

TEST_F(CaCertsTest, AFailedBuildStoresNothing) {
    BuildSteps failing;
    failing.platform_roots = [](x509_store_st*) { throw std::runtime_error("no roots"); };
    set_build_steps_(failing);
    EXPECT_THROW(ssl_context(), std::runtime_error);
    // A download then fails as a failed exchange.
    test::HttpsStore store(test::shared_pki());
    const RemoteSample entry = test::entry_for("Kit.flac", "x");
    EXPECT_THROW(sample_library::download(entry, dir.path(), store.base_url()), sample_library::SampleDownloadError);
    set_build_steps_(steps_with_bundle(dir.write("ca.pem", test::shared_pki().ca_pem())));
    EXPECT_TRUE(ssl_context());
}

TEST_F(CaCertsTest, TheShippedBundleBesideTheProgramHoldsTheMozillaRoots) {
    const BuildSteps steps = default_build_steps_();
    ASSERT_TRUE(steps.bundle_path) << "this build ships no CA bundle";
    const auto beside = runtime_paths::bundle_dir().value_or(KVR_TEST_BUNDLE_DIR);
    EXPECT_EQ(steps.bundle_path(), beside / "cacert.pem");
    // The copy staged in the build's bundle folder (the test programs live elsewhere).
    BuildSteps staged = steps_with_bundle(std::filesystem::path(KVR_TEST_BUNDLE_DIR) / "cacert.pem");
    EXPECT_GT(build_(staged)->ca_count(), 100u);
}

}  // namespace
}  // namespace kvr::ca_certs
