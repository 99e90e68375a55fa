# The ray field of physics_bench, cast by the other engine's headless build for comparison:
# 200 boxes of 1 to 8 units a side, turned at random about the vertical, over a 100 x 100 patch up to 10 high,
# then 100,000 rays from random points of the patch in random directions, each 100 units long.
# Run: godot3-server --no-window -s bench/other/ray_field.gd  (prints one line: rays per second)
extends SceneTree

const BOXES = 200
const RAYS = 100000
const REACH = 100.0

var frames = 0
var done = false
var origins = []
var directions = []

func _init():
	var rng = RandomNumberGenerator.new()
	rng.seed = 11
	for i in range(BOXES):
		var body = StaticBody.new()
		var shape = CollisionShape.new()
		var box = BoxShape.new()
		box.extents = Vector3(rng.randf_range(1.0, 8.0), rng.randf_range(1.0, 8.0), rng.randf_range(1.0, 8.0)) * 0.5
		shape.shape = box
		body.add_child(shape)
		body.transform = Transform(Basis(Vector3.UP, deg2rad(rng.randf_range(0.0, 360.0))),
				Vector3(rng.randf_range(-50.0, 50.0), rng.randf_range(0.0, 10.0), rng.randf_range(-50.0, 50.0)))
		root.add_child(body)
	for i in range(RAYS):
		origins.append(Vector3(rng.randf_range(-50.0, 50.0), rng.randf_range(0.0, 10.0), rng.randf_range(-50.0, 50.0)))
		var d = Vector3.ZERO
		while d.length() < 0.001:
			d = Vector3(rng.randfn(0.0, 1.0), rng.randfn(0.0, 1.0), rng.randfn(0.0, 1.0))
		directions.append(d.normalized() * REACH)

func _iteration(_delta):
	frames += 1
	if frames < 3 or done:
		return done
	done = true
	var space = root.get_world().direct_space_state
	var hits = 0
	var start = OS.get_ticks_usec()
	for i in range(RAYS):
		var o = origins[i]
		if not space.intersect_ray(o, o + directions[i]).empty():
			hits += 1
	var seconds = (OS.get_ticks_usec() - start) / 1000000.0
	print("other engine ray field: %d rays/s, hit share %.3f" % [int(RAYS / seconds), float(hits) / RAYS])
	quit()
	return true
