vx_add_test(util_ui_tests SOURCES LevelManagerLockTest.cpp LevelSelectTest.cpp
  LIBS vx_game_util vx_physics vx_render)
