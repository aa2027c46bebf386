/*
 * Answers the token store's four keychain calls with blocking libsecret calls and turns their
 * GError results into keychain status numbers. Each operation connects, searches by service and
 * account, and checks for a missing or locked item before it reads or changes anything. `add`
 * differs: it searches without unlocking, then works on the default collection. The schema is the
 * one thing this code keeps between calls; references, lists and errors belong to small owning
 * types, so an early return releases them. With interaction permitted, a call can last as long as
 * the user's prompt.
 */
#include "platform/LibsecretKeychain.h"

#include "client/session/SessionCredentialStorageError.h"

#include <libsecret/secret.h>

#include <memory>

namespace Vantrel {

namespace {

using Status = std::int32_t;
using Error = SessionCredentialStorageError;

// The schema is built once, on first use, and lives as long as the process, so the returned
// pointer can be handed to libsecret without any ownership.
const SecretSchema* tokenSchema()
{
    static const SecretSchema schema = [] {
        SecretSchema value{};
        value.name = "org.vantrel.Vantrel2.SessionToken";
        // Without the flag that skips name matching, a search compares the schema name too, so
        // changing the name above would make items stored earlier impossible to find.
        value.flags = SECRET_SCHEMA_NONE;
        value.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        value.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        // The entry with a null name ends the attribute list.
        value.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return value;
    }();
    return &schema;
}

// `unique_ptr` does not call its deleter on null, so the release functions here need no null
// check.
struct ObjectRelease {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};
template <class T>
using ObjectPointer = std::unique_ptr<T, ObjectRelease>;

struct ErrorRelease {
    void operator()(GError* error) const noexcept { g_error_free(error); }
};
using ErrorPointer = std::unique_ptr<GError, ErrorRelease>;

struct TableRelease {
    void operator()(GHashTable* table) const noexcept { g_hash_table_unref(table); }
};

// Owns both the list and one reference to each item in it. Pass it by reference to be filled: a
// copy would release the same items twice. An empty result is a null list, for which `first` gives
// null.
struct ItemList {
    GList* items = nullptr;
    ~ItemList() { g_list_free_full(items, g_object_unref); }
    SecretItem* first() const { return items ? static_cast<SecretItem*>(items->data) : nullptr; }
};

// Error codes have meaning only within their domain, so the domain is compared first. A D-Bus or
// GIO error, an unlisted code or a null error all become "not available".
Status statusOf(const GError* error)
{
    if (error && error->domain == SECRET_ERROR) {
        switch (error->code) {
        case SECRET_ERROR_IS_LOCKED:
            return Error::statusInteractionNotAllowed;
        case SECRET_ERROR_NO_SUCH_OBJECT:
            return Error::statusItemNotFound;
        case SECRET_ERROR_ALREADY_EXISTS:
            return Error::statusDuplicateItem;
        default:
            break;
        }
    }
    return Error::statusNotAvailable;
}

/// A locked item or collection: never unlocked when interaction is forbidden; otherwise the
/// service was asked to unlock it and the user did not.
Status lockedStatus(const KeychainQuery& query)
{
    return query.interactionNotAllowed ? Error::statusInteractionNotAllowed : Error::statusAuthFailed;
}

/// The process's Secret Service connection, or absent (with a status) when there is none.
ObjectPointer<SecretService> connect(Status& status)
{
    GError* raw = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw);
    // The error is owned from here on, whichever way the function returns; `status` is written
    // only on failure, so callers set it beforehand.
    ErrorPointer error(raw);
    if (!service) {
        status = Error::statusNotAvailable;
    }
    return ObjectPointer<SecretService>(service);
}

/// The items of the query's service and account. With interaction permitted the service may
/// unlock them (and prompt); otherwise locked items come back locked.
Status search(SecretService* service, const KeychainQuery& query, bool loadSecrets, ItemList& found)
{
    std::unique_ptr<GHashTable, TableRelease> attributes(secret_attributes_build(
        tokenSchema(), "service", query.service.c_str(), "account", query.account.c_str(), nullptr));
    // Without this flag a search returns at most one item. `delete_` relies on getting them all.
    int flags = SECRET_SEARCH_ALL;
    if (!query.interactionNotAllowed) {
        flags |= SECRET_SEARCH_UNLOCK;
    }
    // Secrets are fetched only when the caller will return them; existence checks, updates and
    // deletions do without.
    if (loadSecrets) {
        flags |= SECRET_SEARCH_LOAD_SECRETS;
    }
    GError* raw = nullptr;
    found.items = secret_service_search_sync(service, tokenSchema(), attributes.get(),
                                             static_cast<SecretSearchFlags>(flags), nullptr, &raw);
    ErrorPointer error(raw);
    // Finding nothing is a success with an empty list, so callers must still test `first()` before
    // using an item.
    return error ? statusOf(error.get()) : Error::statusSuccess;
}

/// Connects and finds the query's items (see `search`).
Status connectAndSearch(const KeychainQuery& query, bool loadSecrets, ObjectPointer<SecretService>& service,
                        ItemList& found)
{
    Status status = Error::statusSuccess;
    service = connect(status);
    if (!service) {
        return status;
    }
    return search(service.get(), query, loadSecrets, found);
}

struct ValueRelease {
    void operator()(SecretValue* value) const noexcept { secret_value_unref(value); }
};
using ValuePointer = std::unique_ptr<SecretValue, ValueRelease>;

// The size is passed explicitly, so data with embedded NUL bytes is stored whole. libsecret copies
// the bytes, and `data` need not outlive the call.
ValuePointer makeValue(const std::string& data)
{
    return ValuePointer(secret_value_new(data.data(), static_cast<gssize>(data.size()), "text/plain"));
}

// Reads the first match. The lock is tested before the data is looked at, so a locked item gives a
// status and never an empty success, even when only its existence was asked for.
std::pair<Status, std::optional<std::string>> copyMatching(const KeychainQuery& query)
{
    ObjectPointer<SecretService> service;
    ItemList found;
    if (const Status status = connectAndSearch(query, query.returnsData, service, found);
        status != Error::statusSuccess) {
        return {status, std::nullopt};
    }
    SecretItem* item = found.first();
    if (!item) {
        return {Error::statusItemNotFound, std::nullopt};
    }
    if (secret_item_get_locked(item)) {
        return {lockedStatus(query), std::nullopt};
    }
    if (!query.returnsData) {
        return {Error::statusSuccess, std::nullopt};
    }
    ValuePointer secret(secret_item_get_secret(item));
    // An item that is there but carries no loaded secret is a success without data, distinct from
    // "not found".
    if (!secret) {
        return {Error::statusSuccess, std::nullopt};
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(secret.get(), &length);
    // The string is copied out before `secret` is released, since `bytes` points into it.
    return {Error::statusSuccess, std::string(bytes, length)};
}

// Replaces the secret of the first match only; label and attributes stay as they are. A missing
// item is reported, not created.
Status update(const KeychainQuery& query, const KeychainAttributes& attributes)
{
    ObjectPointer<SecretService> service;
    ItemList found;
    if (const Status status = connectAndSearch(query, false, service, found); status != Error::statusSuccess) {
        return status;
    }
    SecretItem* item = found.first();
    if (!item) {
        return Error::statusItemNotFound;
    }
    if (secret_item_get_locked(item)) {
        return lockedStatus(query);
    }
    // With no new data there is nothing to write, but the item has by now been shown to exist and
    // to be unlocked.
    if (!attributes.data) {
        return Error::statusSuccess;
    }
    auto value = makeValue(*attributes.data);
    GError* raw = nullptr;
    const bool stored = secret_item_set_secret_sync(item, value.get(), nullptr, &raw);
    ErrorPointer error(raw);
    return stored ? Error::statusSuccess : statusOf(error.get());
}

// Creates an item in three steps: rule out a duplicate, get the default collection unlocked, then
// store. Nothing is written before the first two succeed.
Status add(const KeychainQuery& query, const KeychainAttributes& attributes)
{
    Status status = Error::statusSuccess;
    auto service = connect(status);
    if (!service) {
        return status;
    }
    {
        // Look without unlocking: an existing item, even a locked one, is a duplicate.
        KeychainQuery existing = query;
        existing.interactionNotAllowed = true;
        ItemList found;
        status = search(service.get(), existing, false, found);
        if (status != Error::statusSuccess) {
            return status;
        }
        if (found.first()) {
            return Error::statusDuplicateItem;
        }
    }
    GError* raw = nullptr;
    ObjectPointer<SecretCollection> collection(secret_collection_for_alias_sync(
        service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &raw));
    ErrorPointer error(raw);
    // A null collection without an error means that no collection has the default alias, which
    // also counts as "not available".
    if (!collection) {
        return error ? statusOf(error.get()) : Error::statusNotAvailable;
    }
    if (secret_collection_get_locked(collection.get())) {
        if (query.interactionNotAllowed) {
            return Error::statusInteractionNotAllowed;
        }
        // A one-element list on the stack is enough: the call only reads it, and `collection`
        // keeps the reference.
        GList objects{collection.get(), nullptr, nullptr};
        // GLib requires the error pointer to be null before each call. The earlier error, if any,
        // already belongs to `error`.
        raw = nullptr;
        secret_service_unlock_sync(service.get(), &objects, nullptr, nullptr, &raw);
        error.reset(raw);
        // The lock state decides, not the call's result: a dismissed prompt can end without an
        // error and still leave the collection locked.
        if (secret_collection_get_locked(collection.get())) {
            return Error::statusAuthFailed;
        }
    }
    std::unique_ptr<GHashTable, TableRelease> itemAttributes(secret_attributes_build(
        tokenSchema(), "service", query.service.c_str(), "account", query.account.c_str(), nullptr));
    const std::string label = query.service + " " + query.account;
    // An add without data stores an empty secret.
    auto value = makeValue(attributes.data.value_or(std::string()));
    raw = nullptr;
    // This mode does not replace an item with the same attributes but adds a second one, so the
    // search above is what keeps items unique.
    ObjectPointer<SecretItem> item(secret_item_create_sync(collection.get(), tokenSchema(), itemAttributes.get(),
                                                           label.c_str(), value.get(), SECRET_ITEM_CREATE_NONE,
                                                           nullptr, &raw));
    error.reset(raw);
    return item ? Error::statusSuccess : statusOf(error.get());
}

// Deletes all matches, not just the first, so that no older duplicate turns up in a later read.
Status delete_(const KeychainQuery& query)
{
    ObjectPointer<SecretService> service;
    ItemList found;
    if (const Status status = connectAndSearch(query, false, service, found); status != Error::statusSuccess) {
        return status;
    }
    if (!found.first()) {
        return Error::statusItemNotFound;
    }
    // All locks are checked before the first deletion, so one locked item leaves the whole set
    // untouched.
    for (GList* node = found.items; node; node = node->next) {
        if (secret_item_get_locked(static_cast<SecretItem*>(node->data))) {
            return lockedStatus(query);
        }
    }
    for (GList* node = found.items; node; node = node->next) {
        GError* raw = nullptr;
        const bool deleted = secret_item_delete_sync(static_cast<SecretItem*>(node->data), nullptr, &raw);
        ErrorPointer error(raw);
        // Stops at the first failure without undoing earlier deletions: if the second of three
        // fails, the first is gone and the third remains.
        if (!deleted) {
            return statusOf(error.get());
        }
    }
    return Error::statusSuccess;
}

} // namespace

KeychainSessionTokenStore::Operations libsecretKeychainOperations()
{
    // The order must match the members of `Operations`. `add` and `update` have the same
    // signature, so swapping them would still compile.
    return KeychainSessionTokenStore::Operations{copyMatching, add, update, delete_};
}

KeychainSessionTokenStore makeKeychainSessionTokenStore(std::string service, KeychainBackend backend,
                                                        bool permitsUserInteraction)
{
    return KeychainSessionTokenStore(std::move(service), backend, permitsUserInteraction,
                                     libsecretKeychainOperations());
}

} // namespace Vantrel
