// The names of the Firebase plug-ins' channels: the host's plug-ins answer
// them and the application's Firebase clients call them.
#pragma once

namespace veltrakin::engine::channels {

inline constexpr const char* kFirebaseCore = "veltrakin/firebase_core";
inline constexpr const char* kFirebaseAuth = "veltrakin/firebase_auth";
inline constexpr const char* kFirebaseAuthIdTokenChanges = "veltrakin/firebase_auth/idTokenChanges";
inline constexpr const char* kCloudFirestore = "veltrakin/cloud_firestore";
inline constexpr const char* kCloudFirestoreSnapshots = "veltrakin/cloud_firestore/snapshots";

}  // namespace veltrakin::engine::channels
