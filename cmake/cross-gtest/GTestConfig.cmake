# Stands in for an installed GoogleTest in cross builds; CrossGoogleTest.cmake made the targets.
if(NOT TARGET GTest::gtest)
  set(GTest_FOUND FALSE)
  set(GTest_NOT_FOUND_MESSAGE "include CrossGoogleTest.cmake first")
endif()
