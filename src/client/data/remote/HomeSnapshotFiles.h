#pragma once

// The files that keep each account's and locale's merged home snapshot across restarts.

#include "client/data/remote/PersonalStateScope.h"
#include "client/domain/entities/personal/HomeBootstrapResponse.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The whole content of a snapshot file: one JSON object written with snake-case keys (sorted)
/// and dates as seconds since 1970, read with `KeyDecodingStrategy::matchSnakeCaseFieldNames`.
/// All four keys are required; other keys are ignored.
struct HomeSnapshotEnvelope {
    HomeSnapshotEnvelope(std::int64_t schemaVersion, std::string accountDigest, std::string locale,
                         HomeBootstrapResponse response)
        : schemaVersion(schemaVersion), accountDigest(std::move(accountDigest)), locale(std::move(locale)),
          response(std::move(response))
    {
    }
    /// "schema_version": always 2.
    std::int64_t schemaVersion;
    /// "account_digest": the SHA-256 hex of the account.
    std::string accountDigest;
    /// "locale": the scope's normalised locale.
    std::string locale;
    /// "response": the merged home answer.
    HomeBootstrapResponse response;

    static HomeSnapshotEnvelope decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

/// The snapshot folder of one server: "home-v2-<account digest>-<locale digest>.json" per
/// account and locale, at most 2,000,000 bytes and `maximumAge` seconds old when read, at most
/// eight entries after a write, replaced atomically (a temporary file in the folder, renamed
/// over the old one). A file that cannot be read, decoded or trusted is deleted when it is
/// loaded. Folders are made 0700 and files 0600; this system has no file protection classes
/// and no backup exclusion, so neither is set.
///
/// Nothing here fails towards its caller or logs; without a folder every operation does
/// nothing. Not synchronised: the response cache calls it from its own executor only.
class HomeSnapshotFiles {
public:
    using Date = VantrelNetwork::Date;
    using UUID = boost::uuids::uuid;

    static constexpr std::int64_t schemaVersion = 2;
    static constexpr std::uintmax_t maximumFileSize = 2'000'000;
    static constexpr std::size_t maximumEntries = 8;

    HomeSnapshotFiles(std::optional<std::filesystem::path> directory, double maximumAge);

    const std::optional<std::filesystem::path>& directory() const noexcept { return directory_; }

    /// The SHA-256 of the text's UTF-8 bytes as 64 lower-case hexadecimal digits.
    static std::string digest(std::string_view text);
    /// The digest of the account's lower-case UUID text, or of "anonymous".
    static std::string accountDigest(const std::optional<UUID>& accountID);
    /// The scope's file; none without a folder.
    std::optional<std::filesystem::path> fileURL(const PersonalStateScope& scope) const;

    struct Loaded {
        HomeBootstrapResponse response;
        /// The file's modification time: the snapshot ages from when it was written.
        Date modifiedAt;
    };
    /// The scope's snapshot when its file is young enough at `now`, small enough and valid for
    /// the scope; otherwise the file is deleted and nothing is answered.
    std::optional<Loaded> load(const PersonalStateScope& scope, Date now) const;
    /// Writes the snapshot when it is valid for the scope and its file stays within the size
    /// limit (else an older file stays as it was), then prunes the folder to eight entries,
    /// sparing the file just written.
    void persist(const HomeBootstrapResponse& response, const PersonalStateScope& scope) const;
    /// Deletes the account's files of every locale.
    void removeAccount(const std::optional<UUID>& accountID) const;
    /// Deletes the files of the earlier format ("home-v1-…").
    void removeLegacy() const;

private:
    void prune(const std::filesystem::path& written) const;
    void removeEntriesStartingWith(std::string_view prefix) const;

    std::optional<std::filesystem::path> directory_;
    double maximumAge_;
};

} // namespace Vantrel
