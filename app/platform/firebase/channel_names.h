// The names of the Firebase plug-ins' channels, as the host's plug-ins answer them.
#pragma once

namespace firebase::channels {

inline constexpr const char* kCore = "veltrakin/firebase_core";
inline constexpr const char* kAuth = "veltrakin/firebase_auth";
inline constexpr const char* kAuthIdTokenChanges = "veltrakin/firebase_auth/idTokenChanges";
inline constexpr const char* kFirestore = "veltrakin/cloud_firestore";
inline constexpr const char* kFirestoreSnapshots = "veltrakin/cloud_firestore/snapshots";

}  // namespace firebase::channels
