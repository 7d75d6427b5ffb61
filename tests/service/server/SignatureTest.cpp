#include "s3/Signature.h"
#include "s3/Address.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pelliko::server::s3
{
namespace
{

// The examples that the signature's authors have published, with their keys.
const Credentials example{"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", ""};
const std::string region = "us-east-1";
constexpr std::time_t moment = 1369353600; // 2013-05-24 00:00:00 UTC
const std::string host = "examplebucket.s3.amazonaws.com";

std::string signatureOf(Signable request, std::string_view payload)
{
    request.headers.emplace_back("host", host);
    sign(request, hexSha256(payload), {example, region, moment});
    const std::string authorization = request.headers.back().second;
    return authorization.substr(authorization.rfind('=') + 1);
}

TEST(Signature, AReadOfARange)
{
    EXPECT_EQ(signatureOf({"GET", "/test.txt", {}, {{"range", "bytes=0-9"}}}, ""),
              "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41");
}

TEST(Signature, AnUploadWithAnEncodedName)
{
    EXPECT_EQ(signatureOf({"PUT",
                           encodedPath("/test$file.text"),
                           {},
                           {{"date", "Fri, 24 May 2013 00:00:00 GMT"},
                            {"x-amz-storage-class", "REDUCED_REDUNDANCY"}}},
                          "Welcome to Amazon S3."),
              "98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd");
}

TEST(Signature, AQueryNameWithoutAValue)
{
    EXPECT_EQ(signatureOf({"GET", "/", {{"lifecycle", ""}}, {}}, ""),
              "fea454ca298b7da1c68078a5d1bdbfbbe0d65c699e0f91ac7a200a0136783543");
}

TEST(Signature, AQueryInAnyOrder)
{
    EXPECT_EQ(signatureOf({"GET", "/", {{"prefix", "J"}, {"max-keys", "2"}}, {}}, ""),
              "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7");
}

TEST(Signature, AnAddressForADay)
{
    const std::string query = presignedQuery({"GET", "/test.txt", {}, {{"host", host}}}, 86400,
                                             {example, region, moment});
    EXPECT_NE(query.find("X-Amz-Expires=86400&"), std::string::npos);
    EXPECT_EQ(query.substr(query.rfind('=') + 1),
              "aeeed9bbccd4d02ee5c0109b86d86835f995330da4c265957d157751f604d404");
}

TEST(Signature, LentCredentialsSendTheirToken)
{
    const Credentials lent{"a", "s", "token"};
    Signable request{"GET", "/", {}, {{"host", host}}};
    sign(request, hexSha256(""), {lent, region, moment});
    EXPECT_NE(request.headers.back().second.find(
                  "SignedHeaders=host;x-amz-content-sha256;x-amz-date;x-amz-security-token,"),
              std::string::npos);
}

TEST(S3Address, EverythingThatCanBeSaid)
{
    const Address address =
        parseAddress("s3://store.example.org:8443/bucket/a/b/?style=virtual&region=eu-1&tls=off&"
                     "ca=/etc/ca.pem&credentials=/etc/key&redirect=on");
    EXPECT_EQ(address.host, "store.example.org:8443");
    EXPECT_EQ(address.bucket, "bucket");
    EXPECT_EQ(address.prefix, "a/b/");
    EXPECT_TRUE(address.virtualHost && !address.tls && address.redirect);
    EXPECT_EQ(address.region, "eu-1");
    EXPECT_EQ(address.caFile, "/etc/ca.pem");
    EXPECT_EQ(address.credentialsFile, "/etc/key");
}

TEST(S3Address, WhatIsNotSaid)
{
    const Address address = parseAddress("s3://store/bucket");
    EXPECT_TRUE(address.tls && !address.virtualHost && !address.redirect);
    EXPECT_EQ(address.prefix, "");
    EXPECT_EQ(address.region, "us-east-1");
}

TEST(S3Address, MistakesAreRefused)
{
    for (const char *url :
         {"s3:", "s3://", "s3://host", "s3://host/", "s3:///bucket", "http://host/bucket",
          "s3://key:secret@host/bucket", "s3://h/b?style=other", "s3://h/b?tls=yes",
          "s3://h/b?color=red", "s3://h/b?tls", "s3://h/b?ca="})
        EXPECT_THROW(static_cast<void>(parseAddress(url)), std::invalid_argument) << url;
}

TEST(S3Address, CredentialsComeFromAFileThatIsNotOpenToAll)
{
    const auto file = std::filesystem::temp_directory_path() /
                      ("pelliko-credentials-" + std::to_string(getpid()));
    std::ofstream(file) << "[default]\n# comment = none\naws_access_key_id = A\n"
                           "aws_secret_access_key=S=\n";
    Address address = parseAddress("s3://h/b?credentials=" + file.string());
    chmod(file.c_str(), 0640);
    const Credentials read = readCredentials(address);
    EXPECT_EQ(read.accessKey + " " + read.secretKey, "A S=");
    chmod(file.c_str(), 0644);
    EXPECT_THROW(static_cast<void>(readCredentials(address)), std::runtime_error);
    std::filesystem::remove(file);
    EXPECT_THROW(static_cast<void>(readCredentials(address)), std::runtime_error);
}

} // namespace
} // namespace pelliko::server::s3
